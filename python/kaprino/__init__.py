"""kaprino: the hydrogen atoms of hydroxyl groups and water molecules placed
in small-molecule crystal structures, from Python.

    import kaprino
    s = kaprino.place("examples/structures/sroxalate-without-h.cif")
    print(s.table())

kaprino.place and kaprino.prep call the same C++ as `kaprino place` and
`kaprino prep`; their options are the command line's, by the same names.
"""

from ._kaprino import (
    Error,
    Group,
    HBond,
    Hydrogen,
    MissingFileError,
    NoGroupsError,
    Position,
    Prep,
    Profile,
    Structure,
    __version__,
    place,
    prep,
    summary,
    summary_table,
)

__all__ = [
    "Error",
    "Group",
    "HBond",
    "Hydrogen",
    "MissingFileError",
    "NoGroupsError",
    "Position",
    "Prep",
    "Profile",
    "Structure",
    "__version__",
    "place",
    "prep",
    "summary",
    "summary_table",
]
