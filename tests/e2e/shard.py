"""Runs one shard of an end-to-end module: of its tests in the order unittest loads them, those whose index
modulo COUNT is NUMBER - 1. ctest runs a long module as COUNT such tests side by side, and a test that the
module gains later falls into one of them with no list to keep. The tests of a class stay in their order,
and the class's setUpClass and tearDownClass run once in each shard that holds some of them.
Usage: python3 shard.py MODULE NUMBER COUNT   (NUMBER from 1 to COUNT; run from tests/e2e)"""
import sys
import unittest


def cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from cases(test)
        else:
            yield test


def main():
    if len(sys.argv) != 4 or not (sys.argv[2].isdigit() and sys.argv[3].isdigit()) \
            or not 1 <= int(sys.argv[2]) <= int(sys.argv[3]):
        sys.exit(__doc__.splitlines()[-1])
    module, number, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    everything = list(cases(unittest.defaultTestLoader.loadTestsFromName(module)))
    mine = [test for index, test in enumerate(everything) if index % count == number - 1]
    print("%s, shard %d of %d: %d of its %d tests" % (module, number, count, len(mine), len(everything)),
          file=sys.stderr, flush=True)
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(mine))
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
