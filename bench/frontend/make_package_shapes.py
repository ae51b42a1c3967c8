#!/usr/bin/env python3
# Lays out a package folder of one shape for bench_package_list: many
# packages that are each at a bound of their own. Copies are hard links of
# one file, so a shape of thousands takes the disk of one.
#   make_package_shapes.py OUT zips COUNT ENTRIES NAME_BYTES
#   make_package_shapes.py OUT descriptions COUNT BYTES
#   make_package_shapes.py OUT folders COUNT
#   make_package_shapes.py OUT zip64lie COUNT ENTRIES
#   make_package_shapes.py OUT endsincomment COUNT ENTRIES
# zip64lie: a sparse zip64 whose end records claim ENTRIES entries in a
# directory of zeros (a few KiB of disk); endsincomment: a zip of ENTRIES
# empty files whose 64 KiB comment is filled with copies of its end record.

#   make_package_shapes.py OUT files COUNT    (small files that are no package)
import os
import struct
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
    elif shape == "zip64lie":
        entries = int(sys.argv[4])
        first = os.path.join(folder, "l%05d.zip" % 0)
        directory = entries * 46
        with open(first, "wb") as f:
            f.truncate(directory)
            f.seek(directory)
            f.write(struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, entries, entries, directory, 0))
            f.write(struct.pack("<IIQI", 0x07064B50, 0, directory, 1))
            f.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0))
        linked(first, folder, "l%05d.zip", count)
    elif shape == "endsincomment":
        entries = int(sys.argv[4])
        first = os.path.join(folder, "e%05d.zip" % 0)
        with zipfile.ZipFile(first, "w", zipfile.ZIP_STORED) as z:
            z.writestr("package.xml", (HEAD % "E") + "</orvpackage>\n")
            for i in range(entries - 1):
                z.writestr("%06d" % i, b"")
        with open(first, "r+b") as f:
            f.seek(-22, os.SEEK_END)
            end = f.read(22)
            copies = 0xFFFF // 22
            comment = end * copies + b"c" * (0xFFFF - 22 * copies)
            f.seek(-2, os.SEEK_END)
            f.write(struct.pack("<H", len(comment)) + comment)
        linked(first, folder, "e%05d.zip", count)

    elif shape == "files":
        # A file has at most some 65,000 links: a new one every 60,000.
        for i in range(count):
            path = os.path.join(folder, "n%06d.txt" % i)
            if i % 60000 == 0:
                with open(path, "w") as f:
                    f.write("not a package\n")
                first = path
            else:
                os.link(first, path)
    else:
        sys.exit("unknown shape " + shape)


main()
