"""What the two interop peers share: loading the Debian module a peer stands on, the
line form interop_test.cc compares (code-page-437 bytes, printable ASCII as is, a
backslash doubled, every other byte as \\xHH), and the one-argument command line."""
import importlib
import sys


def import_peer(module):
    """The peer module; exits 3 when it is missing, so the test can say so."""
    try:
        return importlib.import_module(module)
    except ImportError:
        sys.stderr.write("python3-%s is not installed for /usr/bin/python3\n" % module)
        sys.exit(3)


def escape(data):
    out = []
    for byte in data:
        if byte == 0x5C:
            out.append("\\\\")
        elif 32 <= byte < 127:
            out.append(chr(byte))
        else:
            out.append("\\x%02x" % byte)
    return "".join(out)


def run(main, usage):
    """Calls main(TABLE.DBF); the usage and exit status 2 for any other command line."""
    if len(sys.argv) != 2:
        sys.stderr.write(usage)
        sys.exit(2)
    main(sys.argv[1])
