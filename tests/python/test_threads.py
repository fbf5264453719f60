"""kaprino.place lets other Python threads run while it places: a pool of two
threads places the reference set and gives what one thread gives."""

import concurrent.futures
import unittest

import kaprino
from support import HBOND_SET, structure_files


def place(path):
    try:
        return kaprino.place(path).to_dict()
    except kaprino.Error as e:
        return str(e)


class Threads(unittest.TestCase):
    def test_two_threads_give_what_one_gives(self):
        files = structure_files(HBOND_SET) * 2
        serial = [place(f) for f in files]
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            parallel = list(pool.map(place, files))
        self.assertEqual(len(parallel), len(serial))
        for f, a, b in zip(files, serial, parallel):
            with self.subTest(f):
                self.assertEqual(a, b)


if __name__ == "__main__":
    unittest.main()
