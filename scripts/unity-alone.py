#!/usr/bin/env python3
"""Lists the library sources that the grouped build (CL_UNITY) must compile
alone, and compares them with CL_UNITY_ALONE in CMakeLists.txt.

A group is one translation unit, so two sources of a library that define the
same file-local name (in an unnamed namespace or static) cannot share a group:
a variable or type of the same name does not compile, and a function of the
same name becomes an overload, which may be chosen silently. Since the groups
are cut from the sorted list of sources, any two sources of a library may
meet; so of each set of sources that define a name, all but one are listed.
Names that every unit defines in the same pattern (CL_UNITY_RENAMED, renamed
per source) are left out. The names are found by their layout (definitions
start at the first column), so this is a check to run after adding a
source, not a proof: the grouped build's compile and the suite have the last
word.

Usage: scripts/unity-alone.py   (from anywhere; exit 1 when the lists differ)
"""
import collections
import glob
import os
import re
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
cmake = open(os.path.join(top, 'CMakeLists.txt')).read()


def cmake_list(name):
    m = re.search(r'set\(%s\b([^)]*)\)' % name, cmake)
    return m.group(1).split() if m else []


# The libraries and their folders (cl_library_tree takes subfolders too).
folders = {}
for m in re.finditer(r'cl_library(_tree)?\((\w+) ([\w/]+)', cmake + open(os.path.join(top, 'platform/CMakeLists.txt')).read()):
    tree, lib, d = m.groups()
    if not d.startswith(('platform/', 'lib/', 'app', 'serial', 'localization')):
        d = 'platform/' + d
    folders[lib] = [d] + ([d + '/*'] if tree else [])

function = re.compile(r'^(?!\s)(?!#|//|return\b|using\b|namespace\b|class\b|struct\b|enum\b|typedef\b|template\b|'
                      r'CL_|TEST)[^;=(){}]*?\b([A-Za-z_]\w*)\s*\(')
variable = re.compile(r'^(?:(?:static|constexpr|const|inline|thread_local)\s+)+[^;=(){}]*?\b([A-Za-z_]\w*)\s*[={;\[]')
global_variable = re.compile(r'^(?!return|using|namespace|typedef|template|class|struct|enum|#|//|CL_|TEST|extern|friend)'
                             r'[A-Za-z_][\w:<>,\s*&]*?\s[*&]?([A-Za-z_]\w*)\s*[={;\[]')
typename = re.compile(r'^(?:class|struct|enum(?:\s+class)?|union)\s+([A-Za-z_]\w*)\s*(?:[:{]|final)')
alias = re.compile(r'^using\s+([A-Za-z_]\w*)\s*=')
macro = re.compile(r'^#\s*define\s+([A-Za-z_]\w*)')
keywords = {'if', 'for', 'while', 'switch', 'sizeof', 'decltype', 'operator', 'alignas', 'static_assert', 'new',
            'delete'}


def defined_names(path):
    """Names a source defines at its first column (functions, variables,
    types, aliases, macros); qualified member definitions are skipped."""
    lines = open(path, errors='replace').read().split('\n')
    out = set()
    for i, line in enumerate(lines):
        m = function.match(line)
        if m and line[:m.start(1)].strip() and m.group(1) not in keywords and \
                not line[:m.start(1)].rstrip().endswith('::'):
            rest = '\n'.join(lines[i:i + 12])
            brace, semi = rest.find('{'), rest.find(';')
            if brace >= 0 and not 0 <= semi < brace:
                out.add(m.group(1))
                continue
        for r in (variable, global_variable, typename, alias, macro):
            m = r.match(line)
            if m:
                out.add(m.group(1))
                break
    return out


renamed = set(cmake_list('CL_UNITY_RENAMED'))
wanted = []
for lib in cmake_list('CL_UNITY_LIBRARIES'):
    names = {}
    for d in folders.get(lib, []):
        for src in sorted(glob.glob(os.path.join(top, d, '*.cpp'))):
            names[os.path.relpath(src, top)] = defined_names(src) - renamed
    grouped = set(names)
    while True:
        where = collections.defaultdict(set)
        for src in grouped:
            for n in names[src]:
                where[n].add(src)
        clashes = collections.Counter(src for srcs in where.values() if len(srcs) > 1 for src in srcs)
        if not clashes:
            break
        # The source in the most clashes goes alone first.
        src = max(sorted(clashes), key=lambda s: clashes[s])
        grouped.discard(src)
        wanted.append(src)
        shared = sorted(n for n, srcs in where.items() if len(srcs) > 1 and src in srcs)
        print(f'{lib}: {src} ({", ".join(shared)})')

listed = set(cmake_list('CL_UNITY_ALONE'))

# A grouped source's file-local function named like a free function of a
# project header: an earlier source of the group may show that header to it,
# and it is shown to the later ones, so their overloads meet. Printed for a
# look (most differ in their parameters' count or types).
declared = collections.defaultdict(set)
for header in glob.glob(os.path.join(top, '**/*.h'), recursive=True):
    if '/build' in header or '/tests/' in header:
        continue
    for line in open(header, errors='replace'):
        m = function.match(line)
        if m and '::' not in line[:m.end(1)]:
            declared[m.group(1)].add(os.path.relpath(header, top))
for lib in cmake_list('CL_UNITY_LIBRARIES'):
    for d in folders.get(lib, []):
        for src in sorted(glob.glob(os.path.join(top, d, '*.cpp'))):
            rel = os.path.relpath(src, top)
            if rel in listed:
                continue
            local = False
            for line in open(src, errors='replace'):
                if re.match(r'^namespace \{', line):
                    local = True
                elif re.match(r'^\}\s*//\s*(anonymous )?namespace\s*$', line):
                    local = False
                m = function.match(line)
                if m and (local or line.startswith('static ')) and line[:m.start(1)].strip() and \
                        m.group(1) in declared and m.group(1) not in renamed | keywords:
                    print(f'review: {rel}: {m.group(1)} (also in {", ".join(sorted(declared[m.group(1)]))})')
missing = sorted(set(wanted) - listed)
for src in missing:
    print(f'missing from CL_UNITY_ALONE: {src}', file=sys.stderr)
sys.exit(1 if missing else 0)
