"""The type hints (kaprino/__init__.pyi) name what the module has, no more
and no less, and help() shows the docstrings with the options."""

import ast
import os
import pydoc
import unittest

import kaprino


def public(names):
    return {n for n in names if not n.startswith("_")}


class Stub(unittest.TestCase):
    def test_stub_matches_the_module(self):
        stub_path = os.path.join(os.path.dirname(kaprino.__file__), "__init__.pyi")
        with open(stub_path) as f:
            tree = ast.parse(f.read())
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(kaprino.__file__), "py.typed")))
        functions = {n.name for n in tree.body if isinstance(n, ast.FunctionDef)}
        classes = {n.name: n for n in tree.body if isinstance(n, ast.ClassDef)}
        self.assertEqual(public(functions) | public(classes), public(kaprino.__all__))
        for name, node in classes.items():
            with self.subTest(name):
                cls = getattr(kaprino, name)
                stubbed = {n.name for n in node.body if isinstance(n, ast.FunctionDef)}
                stubbed |= {n.target.id for n in node.body if isinstance(n, ast.AnnAssign)}
                if issubclass(cls, BaseException):
                    self.assertTrue(issubclass(cls, kaprino.Error))
                    continue
                self.assertEqual(public(stubbed), public(vars(cls)))
        # The keyword options of place and prep are the stub's.
        for fn in ("place", "prep"):
            node = next(n for n in tree.body if isinstance(n, ast.FunctionDef) and n.name == fn)
            stubbed = [a.arg for a in node.args.args + node.args.kwonlyargs]
            doc = getattr(kaprino, fn).__doc__.split("\n")[0]
            self.assertEqual([a.split(":")[0] for a in doc[doc.index("(") + 1 : doc.rindex(")")].split(", ") if a != "*"],
                             stubbed)

    def test_help_shows_the_options(self):
        text = pydoc.render_doc(kaprino.place, renderer=pydoc.plaintext)
        for word in ("source:", "method: str = 'network'", "metal_charge", "charge_scale", "kaprino.Error"):
            self.assertIn(word, text)


if __name__ == "__main__":
    unittest.main()
