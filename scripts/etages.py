#!/usr/bin/python3
"""The floors of src/ read from its includes.

Each folder under src/ is one library; a file's `#include "folder/..."` is one include of that folder.
A folder's floor, as the includes give it, is one above the highest floor it includes (platform/,
which includes no subsystem, is floor 1). The floors the house is meant to have are the table
"Floors and folders" of docs/ARCHITECTURE.md. The script prints both and fails (exit 1):
  - on a folder cycle (two folders that include each other, directly or through others);
  - on an include up a floor: a folder including one that the table puts on its own floor or above;
  - on a folder missing from the table, or a row of the table naming no folder.

  scripts/etages.py [--matrice] [--racine DOSSIER]

--matrice also prints how many includes each folder (row) makes of each other (column).
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"', re.MULTILINE)
LIGNE_TABLE = re.compile(r"^\|\s*(\d+)\s*\|\s*`([^`/]+)/?`\s*\|", re.MULTILINE)


def lit_includes(src):
    """{folder: {included folder: [file:line, ...]}} for the includes between src/'s folders."""
    dossiers = sorted(d.name for d in src.iterdir() if d.is_dir())
    liens = {d: {} for d in dossiers}
    for dossier in dossiers:
        for fichier in sorted((src / dossier).rglob("*")):
            if fichier.suffix not in (".h", ".cpp", ".in") or not fichier.is_file():
                continue
            texte = fichier.read_text(encoding="utf-8", errors="replace")
            for m in INCLUDE.finditer(texte):
                cible = m.group(1)
                if cible == dossier or cible not in liens:
                    continue
                ligne = texte.count("\n", 0, m.start()) + 1
                liens[dossier].setdefault(cible, []).append(f"{fichier.relative_to(src.parent)}:{ligne}")
    return liens


def composantes(liens):
    """Tarjan's strongly connected components: the folder cycles are those of more than one folder."""
    index, bas, pile, sur_pile, resultat = {}, {}, [], set(), []

    def visite(v):
        index[v] = bas[v] = len(index)
        pile.append(v)
        sur_pile.add(v)
        for w in liens[v]:
            if w not in index:
                visite(w)
                bas[v] = min(bas[v], bas[w])
            elif w in sur_pile:
                bas[v] = min(bas[v], index[w])
        if bas[v] == index[v]:
            groupe = []
            while True:
                w = pile.pop()
                sur_pile.discard(w)
                groupe.append(w)
                if w == v:
                    break
            resultat.append(sorted(groupe))

    sys.setrecursionlimit(10000)
    for v in liens:
        if v not in index:
            visite(v)
    return resultat


def etages_lus(liens):
    """Each folder's floor as its includes give it (cycles taken out first: their folders share one)."""
    groupe_de = {}
    for groupe in composantes(liens):
        for d in groupe:
            groupe_de[d] = tuple(groupe)
    etage = {}

    def calcule(g):
        if g not in etage:
            etage[g] = 0
            dessous = {groupe_de[c] for d in g for c in liens[d]} - {g}
            etage[g] = 1 + max((calcule(c) for c in dessous), default=0)
        return etage[g]

    return {d: calcule(groupe_de[d]) for d in liens}


def etages_voulus(architecture):
    if not architecture.is_file():
        return {}
    return {m.group(2): int(m.group(1)) for m in LIGNE_TABLE.finditer(architecture.read_text(encoding="utf-8"))}


def imprime_matrice(liens, ordre):
    abr = {d: d[:7] for d in ordre}
    largeur = max(len(d) for d in ordre)
    print(" " * largeur + "".join(f"{abr[d]:>8}" for d in ordre))
    for d in ordre:
        cases = "".join(f"{len(liens[d].get(c, [])) or '.':>8}" for c in ordre)
        print(f"{d:<{largeur}}{cases}")


def main():
    arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    arguments.add_argument("--matrice", action="store_true")
    arguments.add_argument("--racine", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    options = arguments.parse_args()
    src = options.racine / "src"
    if not src.is_dir():
        print(f"{src}: no such folder", file=sys.stderr)
        return 2
    liens = lit_includes(src)
    lus = etages_lus(liens)
    voulus = etages_voulus(options.racine / "docs" / "ARCHITECTURE.md")
    fautes = []

    ordre = sorted(liens, key=lambda d: (voulus.get(d, lus[d]), lus[d], d))
    print("floor  read  folder (includes)")
    for d in ordre:
        dessous = ", ".join(f"{c} {len(l)}" for c, l in sorted(liens[d].items(), key=lambda x: (lus[x[0]], x[0])))
        print(f"{voulus.get(d, '?'):>5}  {lus[d]:>4}  {d}" + (f" ({dessous})" if dessous else ""))
    if options.matrice:
        print()
        imprime_matrice(liens, ordre)

    for groupe in composantes(liens):
        if len(groupe) < 2:
            continue
        fautes.append("folder cycle: " + " <-> ".join(groupe))
        # Each include between the cycle's folders, the fewer of each pair's two directions in full:
        # they are the ones to look at first.
        for d in groupe:
            for c in groupe:
                endroits = liens[d].get(c, [])
                if not endroits:
                    continue
                retour = len(liens[c].get(d, []))
                fautes.append(f"    {d} includes {c} {len(endroits)} times")
                if not retour or len(endroits) <= retour:
                    fautes.extend(f"        {e}" for e in endroits)
    for d in liens:
        if d not in voulus:
            fautes.append(f"{d}/ has no floor in docs/ARCHITECTURE.md's table")
    for d in voulus:
        if d not in liens:
            fautes.append(f"docs/ARCHITECTURE.md's table names {d}/, which is no folder of src/")
    for d in liens:
        for c, endroits in liens[d].items():
            if d in voulus and c in voulus and voulus[c] >= voulus[d]:
                fautes.append(f"include up a floor: {d}/ (floor {voulus[d]}) includes {c}/ (floor {voulus[c]})")
                fautes.extend(f"    {e}" for e in endroits)

    if fautes:
        print()
        print("\n".join(fautes))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
