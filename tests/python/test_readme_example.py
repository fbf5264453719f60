"""The README's Python example runs as shown: its output is the one the
README shows, and the table `kaprino place` prints for the structure."""

import os
import re
import subprocess
import sys
import unittest

from support import SOURCE_DIR, TemporaryFolder, run_kaprino


def indented_block(lines, start):
    """The indented lines from `start` on, without their indent."""
    block = []
    for line in lines[start:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif line.strip() == "" and block:
            block.append("")
        elif block:
            break
    while block and block[-1] == "":
        block.pop()
    return block


class ReadmeExample(unittest.TestCase):
    def test_example_prints_the_commands_table(self):
        with open(os.path.join(SOURCE_DIR, "README.md")) as f:
            lines = f.read().split("\n")
        heading = lines.index("## From Python: `import kaprino`")
        first = next(i for i in range(heading, len(lines)) if lines[i] == "    import kaprino")
        code = indented_block(lines, first)
        shown_at = next(i for i in range(first + len(code), len(lines)) if lines[i].startswith("    "))
        shown = "\n".join(indented_block(lines, shown_at)) + "\n"
        self.assertLessEqual(len(code), 5, code)
        path = re.search(r'kaprino\.place\("([^"]+)"\)', "\n".join(code)).group(1)

        env = dict(os.environ)
        run = subprocess.run([sys.executable, "-c", "\n".join(code)], cwd=SOURCE_DIR, env=env, capture_output=True,
                             text=True, timeout=300)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, shown)

        # kaprino place prints the status line, a blank line, the table, then
        # the files written.
        with TemporaryFolder() as out:
            status, printed, _ = run_kaprino("place", path, "-o", out, cwd=SOURCE_DIR)
        self.assertEqual(status, 0)
        table = printed.split("\n\n", 1)[1]
        table = table[: table.index("\n" + os.path.splitext(os.path.basename(path))[0] + ": ") + 1]
        self.assertEqual(run.stdout, table)


if __name__ == "__main__":
    unittest.main()
