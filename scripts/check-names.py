#!/usr/bin/env python3
"""Checks that no identifier in src/ carries a control number.

The windows' controls keep the names the lab's documentation uses ("Edit15", "Button1") only as
object names, in string literals. Those names are gathered from the object-name tables and
setObjectName calls themselves; the check fails when an identifier outside string literals and
comments is such a name, or is built from one ("Button1Click", "Edit15Enabled")."""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'src')


def code_only(text):
    """The text with comments and string and character literals blanked out."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif text[i] == 'R' and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
            if not m:
                out.append(text[i])
                i += 1
                continue
            end = ')' + m.group(1) + '"'
            j = text.find(end, i)
            j = n if j < 0 else j + len(end)
        elif text[i] == '"' or (text[i] == "'" and not (i > 0 and text[i - 1].isalnum())):
            q, j = text[i], i + 1
            while j < n and text[j] != q:
                j += 2 if text[j] == '\\' else 1
            j += 1
        else:
            out.append(text[i])
            i += 1
            continue
        out.append(re.sub(r'[^\n]', ' ', text[i:j]))
        i = j
    return ''.join(out)


sources = {}
for folder, _, files in os.walk(src):
    for name in files:
        if name.endswith(('.h', '.cpp')):
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                sources[path] = f.read()

# The control names: object names given in the code (setObjectName calls and the windows'
# bindObjectNames tables) that carry a number.
given = re.compile(r'setObjectName\(\s*(?:QStringLiteral\(|QString\()?"([A-Za-z_]+[0-9]+[A-Za-z0-9_]*)"')
table = re.compile(r'bindObjectNames\(\{(.*?)\}\);', re.S)
entry = re.compile(r'"([A-Za-z_]+[0-9]+[A-Za-z0-9_]*)"')
controls = set()
for text in sources.values():
    controls.update(given.findall(text))
    for block in table.findall(text):
        controls.update(entry.findall(block))

identifier = re.compile(r'\b[A-Za-z_][A-Za-z0-9_]*\b')
found = []
for path, text in sorted(sources.items()):
    code = code_only(text)
    for line_number, line in enumerate(code.split('\n'), 1):
        for token in identifier.findall(line):
            for control in controls:
                if token == control or (token.startswith(control) and
                                        token[len(control)].isupper()):
                    found.append(f'{os.path.relpath(path, os.path.join(src, ".."))}:{line_number}: {token}')
                    break

if found:
    print(f'Identifiers that carry a control number ({len(found)}):')
    print('\n'.join('  ' + f for f in found))
    sys.exit(1)
print(f'No identifier carries a control number ({len(controls)} control names known).')
