// A weak reference to a component: a pointer that turns nil when the
// component it points to is freed. It is the one way to hold a borrowed
// component that may die while the reference is kept (a popup's owner
// control, a tracked area's timer).
//
// The references to a component are linked into a list the component keeps
// (each reference is a node of it), so taking and dropping one allocates
// nothing and takes the same time however many references the component
// has. The list is cleared when the component sends its free notifications:
// in its TComponent::Destroy, or when it is freed during a dispatch and
// detached (see TDispatchHold in platform/classes/Classes.h). So the reference
// answers the object until it is freed and nil from then on. Copies make
// their own node. Not thread-safe, like the components it points to.
#pragma once

class TComponent;

// The untyped reference; TWeakRef<T> gives it a type.
class TWeakReference {
 public:
  TWeakReference() = default;
  explicit TWeakReference(TComponent* AComponent) { Assign(AComponent); }
  TWeakReference(const TWeakReference& Other) { Assign(Other.FTarget); }
  // A moved-from reference is empty.
  TWeakReference(TWeakReference&& Other) noexcept {
    Assign(Other.FTarget);
    Other.Assign(nullptr);
  }
  TWeakReference& operator=(const TWeakReference& Other) {
    if (this != &Other) Assign(Other.FTarget);
    return *this;
  }
  TWeakReference& operator=(TWeakReference&& Other) noexcept {
    if (this != &Other) {
      Assign(Other.FTarget);
      Other.Assign(nullptr);
    }
    return *this;
  }
  ~TWeakReference() {
    if (FTarget) Unlink();
  }

  // Points the reference at AComponent (nil lets go).
  void Assign(TComponent* AComponent);
  // The component, or nil once it was freed.
  TComponent* Get() const { return FTarget; }
  explicit operator bool() const { return FTarget != nullptr; }

 private:
  void Unlink();

  TComponent* FTarget{};
  TWeakReference* FPrev{};
  TWeakReference* FNext{};

  friend class TComponent;
};

template <class T>
class TWeakRef {
 public:
  TWeakRef() = default;
  // Implicit: a raw pointer becomes a weak one where a field keeps it.
  TWeakRef(T* AObject) : FRef(AObject), FObject(AObject) {}  // NOLINT(google-explicit-constructor)
  TWeakRef& operator=(T* AObject) {
    FRef.Assign(AObject);
    FObject = AObject;
    return *this;
  }
  // The object, or nil once it was freed.
  T* Get() const { return FRef.Get() ? FObject : nullptr; }
  T* operator->() const { return Get(); }
  operator T*() const { return Get(); }  // NOLINT(google-explicit-constructor)

 private:
  TWeakReference FRef;
  T* FObject{};
};
