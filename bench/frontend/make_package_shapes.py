#!/usr/bin/env python3
# Lays out a package folder of one shape for bench_package_list: many
# packages that are each at a bound of their own. Copies are hard links of
# one file, so a shape of thousands takes the disk of one.
#   make_package_shapes.py OUT zips COUNT ENTRIES NAME_BYTES
#   make_package_shapes.py OUT descriptions COUNT BYTES
#   make_package_shapes.py OUT folders COUNT
import os
import sys
import zipfile

HEAD = '<orvpackage version="1"><package name="P%s" version="1"><description>d</description></package>\n'


def description(size):
    # Elements of a thousand empty attributes: the slowest XML to read a byte of.
    element = "<x " + " ".join('a%d=""' % i for i in range(1000)) + "/>\n"
    head, tail = HEAD % "", "</orvpackage>\n"
    count = max(0, (size - len(head) - len(tail)) // len(element))
    return head + element * count + tail


def linked(first, out, name, count):
    for i in range(1, count):
        path = os.path.join(out, name % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if not os.path.exists(path):
            os.link(first, path)


def main():
    out, shape, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    folder = os.path.join(out, "package")
    os.makedirs(folder, exist_ok=True)
    if shape == "zips":
        entries, name_bytes = int(sys.argv[4]), int(sys.argv[5])
        first = os.path.join(folder, "z%05d.zip" % 0)
        with zipfile.ZipFile(first, "w", zipfile.ZIP_STORED) as z:
            z.writestr("package.xml", (HEAD % "Z") + "</orvpackage>\n")
            for i in range(entries - 1):
                z.writestr(("%06d" % i) + "n" * (name_bytes - 6), b"")
        linked(first, folder, "z%05d.zip", count)
    elif shape == "descriptions":
        first = os.path.join(folder, "d%05d" % 0, "package.xml")
        os.makedirs(os.path.dirname(first), exist_ok=True)
        with open(first, "w") as f:
            f.write(description(int(sys.argv[4])))
        linked(first, folder, "d%05d/package.xml", count)
    elif shape == "folders":
        for i in range(count):
            path = os.path.join(folder, "f%05d" % i)
            os.makedirs(path, exist_ok=True)
            with open(os.path.join(path, "package.xml"), "w") as f:
                f.write((HEAD % i) + "</orvpackage>\n")
    else:
        sys.exit("unknown shape " + shape)


main()
