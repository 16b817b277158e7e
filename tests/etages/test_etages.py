#!/usr/bin/python3
"""The floors script on small trees of its own: a clean tree passes and prints its floors; a folder
cycle, an include up a floor, an include between two folders of one floor, a folder the table leaves
out and a row naming no folder each fail it with the place that caused it."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "etages.py"


class Etages(unittest.TestCase):
    def arbre(self, includes, table):
        """includes: {folder: [included folder, ...]}; table: [(floor, folder), ...]."""
        racine = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        for dossier, inclus in includes.items():
            (racine / "src" / dossier).mkdir(parents=True)
            texte = "".join(f'#include "{i}/a.h"\n' for i in inclus) + '#include <QString>\n'
            (racine / "src" / dossier / "a.cpp").write_text(texte)
        (racine / "docs").mkdir()
        lignes = ["| floor | folder | what it holds |", "|---|---|---|"]
        lignes += [f"| {n} | `{d}/` | ... |" for n, d in table]
        (racine / "docs" / "ARCHITECTURE.md").write_text("\n".join(lignes) + "\n")
        return racine

    def lance(self, racine):
        r = subprocess.run([sys.executable, str(SCRIPT), "--racine", str(racine), "--matrice"],
                           capture_output=True, text=True)
        return r.returncode, r.stdout

    def test_a_clean_tree_passes_with_its_floors_and_matrix(self):
        racine = self.arbre({"platform": [], "foundation": ["platform"], "wall": ["foundation", "platform"]},
                            [(1, "platform"), (2, "foundation"), (3, "wall")])
        code, sortie = self.lance(racine)
        self.assertEqual(code, 0, sortie)
        self.assertIn("    3     3  wall (platform 1, foundation 1)", sortie)
        self.assertRegex(sortie, r"wall\s+1\s+1\s+\.")

    def test_each_fault_fails_with_its_place(self):
        cas = [
            ("folder cycle", {"platform": ["foundation"], "foundation": ["platform"]},
             [(1, "platform"), (2, "foundation")], "folder cycle: foundation <-> platform"),
            ("include up a floor", {"platform": [], "foundation": ["platform"], "wall": ["foundation"],
                                    "audio": ["wall"]},
             [(1, "platform"), (2, "foundation"), (3, "audio"), (4, "wall")],
             "include up a floor: audio/ (floor 3) includes wall/ (floor 4)"),
            ("same floor", {"platform": [], "audio": ["platform"], "carts": ["audio"]},
             [(1, "platform"), (2, "audio"), (2, "carts")],
             "include up a floor: carts/ (floor 2) includes audio/ (floor 2)"),
            ("folder left out", {"platform": [], "station": ["platform"]}, [(1, "platform")],
             "station/ has no floor in docs/ARCHITECTURE.md's table"),
            ("row naming no folder", {"platform": []}, [(1, "platform"), (2, "gone")],
             "docs/ARCHITECTURE.md's table names gone/, which is no folder of src/"),
        ]
        for nom, includes, table, message in cas:
            with self.subTest(nom):
                code, sortie = self.lance(self.arbre(includes, table))
                self.assertEqual(code, 1, sortie)
                self.assertIn(message, sortie)
        code, sortie = self.lance(self.arbre(*cas[1][1:3]))
        self.assertIn("src/audio/a.cpp:1", sortie, "the include's place")


if __name__ == "__main__":
    unittest.main()
