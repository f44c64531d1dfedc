// Reads the first row of the program's log through a connection of its own,
// so that a test sees what reached the file, not what a data set caches.
#pragma once

#include <memory>

#include "platform/db/ADODB.h"
#include "platform/rtl/Variants.h"

namespace editors_test {

class TSecondConnection {
 public:
  explicit TSecondConnection(const String& AConnectionString) {
    FConn = New<TADOConnection>(FOwner.get());
    FConn->SetLoginPrompt(false);
    FConn->SetConnectionString(AConnectionString);
    FSet = New<TADODataSet>(FOwner.get());
    FSet->SetConnection(FConn);
    FSet->SetCursorType(ctStatic);
    FSet->SetCommandText(u"select * from log order by \"Index\"");
    FSet->Open();
  }
  ~TSecondConnection() { FSet->Close(); }
  TField* Field(const String& AName) { return FSet->FieldByName(AName); }

 private:
  std::unique_ptr<TComponent, TObjectFree> FOwner{New<TComponent>(nullptr)};
  TADOConnection* FConn{};
  TADODataSet* FSet{};
};

}  // namespace editors_test
