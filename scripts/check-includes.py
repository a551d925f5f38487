#!/usr/bin/env python3
"""Checks the include rules of src/: dependencies point one way.

A unit is a folder of src/ (src/engine/<component> for the engine's components, and each header
at the engine's top on its own). The check fails when two units include each other, directly or
round a longer loop, or when a unit includes one it must never depend on (the core and the seams
never reach a window), or when a file outside a component includes its writes header (the one
way into its private state)."""
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
src = os.path.join(here, '..', 'src')
if len(sys.argv) > 1:
    src = sys.argv[1]

# Folders whose code shows windows; nothing below them may include them.
WINDOWS = {'app', 'view', 'service', 'analogue'}
BELOW_WINDOWS = ('engine', 'link', 'store', 'platform', 'virtual', 'archive')


def unit_of(path):
    """The unit of a path relative to src/ ("engine/run/run.h" -> "engine/run")."""
    parts = path.split('/')
    if parts[0] == 'engine':
        return 'engine/' + parts[1] if len(parts) > 2 else 'engine/' + parts[1].split('.')[0]
    if parts[0] == 'platform' and len(parts) > 2:
        return 'platform/' + parts[1]
    return parts[0]


problems = []
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
edges = {}
where = {}
for folder, _, files in os.walk(src):
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        full = os.path.join(folder, name)
        rel = os.path.relpath(full, src).replace(os.sep, '/')
        here_unit = unit_of(rel)
        with open(full, encoding='utf-8', errors='replace') as f:
            text = f.read()
        for target in include.findall(text):
            if '/' not in target or not os.path.exists(os.path.join(src, target)):
                continue
            there = unit_of(target)
            # A component's writes header opens its private state to its own operations only.
            if target.endswith('_writes.h') and there != here_unit:
                problems.append(f'{rel} includes "{target}": only {there} may change its state')
            # A component's own top header and the engine's top headers are the engine's
            # vocabulary; a file may always include its own unit.
            if there == here_unit:
                continue
            edges.setdefault(here_unit, set()).add(there)
            where.setdefault((here_unit, there), rel + ' includes "' + target + '"')

for unit, targets in sorted(edges.items()):
    top = unit.split('/')[0]
    for t in sorted(targets):
        if top in BELOW_WINDOWS and t.split('/')[0] in WINDOWS:
            problems.append(f'{unit} may not depend on {t}: {where[(unit, t)]}')

# Loops: every strongly connected set of more than one unit.
index = {}
low = {}
stack = []
on_stack = set()
loops = []
counter = [0]


def visit(v):
    index[v] = low[v] = counter[0]
    counter[0] += 1
    stack.append(v)
    on_stack.add(v)
    for w in sorted(edges.get(v, ())):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on_stack:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        group = []
        while True:
            w = stack.pop()
            on_stack.discard(w)
            group.append(w)
            if w == v:
                break
        if len(group) > 1:
            loops.append(sorted(group))


sys.setrecursionlimit(10000)
for v in sorted(edges):
    if v not in index:
        visit(v)
def cycle_in(group):
    """One loop through the group, as the includes that make it."""
    members = set(group)
    start = group[0]
    paths = {start: [start]}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges.get(v, ())):
            if w not in members:
                continue
            if w == start:
                chain = paths[v] + [start]
                return [where[(chain[i], chain[i + 1])] for i in range(len(chain) - 1)]
            if w not in paths:
                paths[w] = paths[v] + [w]
                queue.append(w)
    return []


for group in loops:
    members = set(group)
    pairs = [(a, b) for a in group for b in sorted(edges.get(a, ()))
             if b in members and a < b and a in edges.get(b, ())]
    for a, b in pairs:
        problems.append(f'{a} and {b} include each other:\n    {where[(a, b)]}\n    {where[(b, a)]}')
    if not pairs:
        problems.append('these include each other round a loop: ' + ', '.join(group) + '\n    ' +
                        '\n    '.join(cycle_in(group)))

if problems:
    print('Include rules broken:')
    for p in problems:
        print('  ' + p)
    sys.exit(1)
print(f'Include rules hold: {len(edges)} units, no loop, no core file reaching a window.')
