"""What the Python module's tests share: where the program, the sources and
the data are (CTest sets them), and running the command line."""

import os
import subprocess
import tempfile

SOURCE_DIR = os.environ.get("KAPRINO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BINARY = os.environ.get("KAPRINO_BINARY", os.path.join(SOURCE_DIR, "build", "kaprino"))
EXAMPLES = os.path.join(SOURCE_DIR, "examples", "structures")
HBOND_SET = os.path.join(SOURCE_DIR, "data", "hbond-set")
SROXALATE = os.path.join(EXAMPLES, "sroxalate-without-h.cif")


def source(relative):
    """A file of the source tree."""
    return os.path.join(SOURCE_DIR, relative)


def structure_files(folder, extensions=(".cif", ".res")):
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(extensions))


def run_kaprino(*args, cwd=None):
    """The command's exit status, standard output and standard error."""
    run = subprocess.run([BINARY, *args], cwd=cwd, capture_output=True, text=True, timeout=600)
    return run.returncode, run.stdout, run.stderr


class TemporaryFolder:
    """A folder for one test, removed afterwards."""

    def __enter__(self):
        self._dir = tempfile.TemporaryDirectory(prefix="kaprino-python-test-")
        return self._dir.name

    def __exit__(self, *exc):
        self._dir.cleanup()
