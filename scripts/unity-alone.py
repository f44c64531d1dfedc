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

The test programs are grouped too (cl_group_test_programs in
cmake/Project.cmake), and their list is not kept by hand: at configure time
CMake writes each program's sources ("program<TAB>source" lines) and takes
the sources this prints as the ones compiled alone, so a new source falls in
place. A test source's file-local names are its fixtures and helpers, named
alike across sources (MakeGrid, Repaint), and a helper overload chosen
silently would change what a test checks, so two rules are stricter there:
a test source goes alone when it shares any name with another source of its
program, and also when it defines a file-local function named like a free
function declared in a header of the tree (which a neighbour's call might
then reach).

    scripts/unity-alone.py --tests SOURCES [--expect ALONE]

prints the test sources to compile alone; with --expect it compares them
with a list written before (the build's, at its configure) and exits 1 when
they differ: a source edited since then has a new clash.

A using-directive at namespace scope in a header brings its namespace's
names into every source that includes the header, and in a group into
every source after it: two headers that are each fine alone then clash
wherever they meet. No header under lib/ or platform/ may hold one:

    scripts/unity-alone.py --headers

lists those that do and exits 1 (the suite's test header_using_directives);
the library check below fails on them too.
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
using_declaration = re.compile(r'^using\s+(?:typename\s+)?((?:[\w:]*::)?([A-Za-z_]\w*))\s*;')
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


def alone(names):
    """Of each set of sources (a dict: source -> names) that define a name,
    all but one: the sources to compile alone, each with the names it
    shares. The source in the most clashes goes first."""
    grouped = set(names)
    out = []
    while True:
        where = collections.defaultdict(set)
        for src in grouped:
            for n in names[src]:
                where[n].add(src)
        clashes = collections.Counter(src for srcs in where.values() if len(srcs) > 1 for src in srcs)
        if not clashes:
            return out
        src = max(sorted(clashes), key=lambda s: clashes[s])
        grouped.discard(src)
        out.append((src, sorted(n for n, srcs in where.items() if len(srcs) > 1 and src in srcs)))


def declared_functions(with_tests):
    """Free functions declared at the first column of the tree's headers
    (those under tests/ too when asked): name -> headers."""
    declared = collections.defaultdict(set)
    for header in glob.glob(os.path.join(top, '**/*.h'), recursive=True):
        rel = os.path.relpath(header, top)
        if rel.startswith('build') or (not with_tests and rel.startswith('tests/')):
            continue
        for line in open(header, errors='replace'):
            m = function.match(line)
            if m and '::' not in line[:m.end(1)]:
                declared[m.group(1)].add(rel)
    return declared


def local_functions(path):
    """The file-local functions a source defines at the first column (in an
    unnamed namespace, or static)."""
    local = False
    for line in open(path, errors='replace'):
        if re.match(r'^namespace \{', line):
            local = True
        elif re.match(r'^\}\s*//\s*(anonymous )?namespace\s*$', line):
            local = False
        m = function.match(line)
        if m and (local or line.startswith('static ')) and line[:m.start(1)].strip() and \
                m.group(1) not in keywords:
            yield m.group(1)


def tests_alone(sources_file):
    """The test sources to compile alone, from "program<TAB>source" lines."""
    programs = collections.defaultdict(list)
    for line in open(sources_file):
        if line.strip():
            program, src = line.rstrip('\n').split('\t')
            programs[program].append(os.path.relpath(src, top))
    declared = declared_functions(True)
    out = set()
    for program, srcs in sorted(programs.items()):
        names = {src: defined_names(os.path.join(top, src)) for src in srcs}
        # A using-declaration (using gridrows::TRowsView;) names a thing in
        # the sources after it: it clashes with a definition of that name
        # elsewhere, or with one of the name that names another thing.
        uses = {src: {m.group(2): m.group(1) for m in map(using_declaration.match,
                                                          open(os.path.join(top, src), errors='replace'))
                      if m} for src in srcs}
        targets = collections.defaultdict(set)
        for src in srcs:
            for name, target in uses[src].items():
                targets[name].add(target)
        for src in srcs:
            for name in uses[src]:
                if len(targets[name]) > 1 or any(name in names[other] for other in srcs if other != src):
                    names[src] = names[src] | {name}
        for src, shared in alone(names):
            out.add(src)
            print(f'{program}: {src} ({", ".join(shared)})', file=sys.stderr)
        for src in srcs:
            hits = sorted(set(local_functions(os.path.join(top, src))) & set(declared))
            if src not in out and hits:
                out.add(src)
                print(f'{program}: {src} (like a header\'s: {", ".join(hits)})', file=sys.stderr)
    return sorted(out)


def header_using_directives():
    """The using-directives at namespace scope in the headers under lib/ and
    platform/: "path:line: text" each."""
    out = []
    for area in ('lib', 'platform'):
        for header in sorted(glob.glob(os.path.join(top, area, '**/*.h'), recursive=True)):
            text = open(header, errors='replace').read()
            # Comments and literals out, line breaks kept.
            text = re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                          lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
            # Each open brace: whether it opens a namespace (or a linkage block).
            scopes = []
            pos = 0
            for m in re.finditer(r'[{}]|\busing\s+namespace\b', text):
                if m.group(0) == '{':
                    before = text[pos:m.start()]
                    scopes.append(bool(re.search(r'(?:\bnamespace(?:\s+[\w:]+)?|\bextern\s*)\s*$', before)))
                elif m.group(0) == '}':
                    if scopes:
                        scopes.pop()
                elif all(scopes):
                    line = text.count('\n', 0, m.start()) + 1
                    out.append(f'{os.path.relpath(header, top)}:{line}: using-directive at namespace scope')
                pos = m.end()
    return out


if len(sys.argv) > 1 and sys.argv[1] == '--headers':
    found = header_using_directives()
    for line in found:
        print(line, file=sys.stderr)
    sys.exit(1 if found else 0)

if len(sys.argv) > 1:
    if sys.argv[1] != '--tests' or len(sys.argv) not in (3, 5) or (len(sys.argv) == 5 and sys.argv[3] != '--expect'):
        sys.exit(__doc__)
    wanted = tests_alone(sys.argv[2])
    if len(sys.argv) == 3:
        print('\n'.join(wanted))
        sys.exit(0)
    before = [line.strip() for line in open(sys.argv[4]) if line.strip()]
    if wanted != before:
        for src in sorted(set(wanted) - set(before)):
            print(f'now to be compiled alone: {src}', file=sys.stderr)
        for src in sorted(set(before) - set(wanted)):
            print(f'no longer to be compiled alone: {src}', file=sys.stderr)
        print('the grouped test sources changed since the build was configured: run cmake again', file=sys.stderr)
        sys.exit(1)
    sys.exit(0)

renamed = set(cmake_list('CL_UNITY_RENAMED'))
wanted = []
for lib in cmake_list('CL_UNITY_LIBRARIES'):
    names = {}
    for d in folders.get(lib, []):
        for src in sorted(glob.glob(os.path.join(top, d, '*.cpp'))):
            names[os.path.relpath(src, top)] = defined_names(src) - renamed
    for src, shared in alone(names):
        wanted.append(src)
        print(f'{lib}: {src} ({", ".join(shared)})')

listed = set(cmake_list('CL_UNITY_ALONE'))

# A grouped source's file-local function named like a free function of a
# project header: an earlier source of the group may show that header to it,
# and it is shown to the later ones, so their overloads meet. Printed for a
# look (most differ in their parameters' count or types).
declared = declared_functions(False)
for lib in cmake_list('CL_UNITY_LIBRARIES'):
    for d in folders.get(lib, []):
        for src in sorted(glob.glob(os.path.join(top, d, '*.cpp'))):
            rel = os.path.relpath(src, top)
            if rel in listed:
                continue
            for name in local_functions(src):
                if name in declared and name not in renamed:
                    print(f'review: {rel}: {name} (also in {", ".join(sorted(declared[name]))})')
missing = sorted(set(wanted) - listed)
for src in missing:
    print(f'missing from CL_UNITY_ALONE: {src}', file=sys.stderr)
using_directives = header_using_directives()
for line in using_directives:
    print(line, file=sys.stderr)
sys.exit(1 if missing or using_directives else 0)
