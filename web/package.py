#!/usr/bin/env python3
"""Puts the page together: the compiled game and its content under names that carry a hash of
what they hold (so a browser may keep them for good), the page that names them with their sizes
(for its loading bar), the manifest and icons, and a gzip copy of everything worth compressing
for the service to send to browsers that take it.

The content the game links in (wundo.data) is what an English player needs for the first frame.
The rest comes in two packages of our own, each the files one after another with an index of
where each lies: "zh" (the Chinese font, texts and bitmap-font pages), which the page fetches
before the game starts for Chinese players only, and "later" (the sounds), fetched by every page
after its first frame."""
import argparse
import fnmatch
import gzip
import hashlib
import json
import os
import shutil

# What the page fetches, by its key in the page.
GAME_FILES = {
    "js": "wundo.js",
    "wasm": "wundo.wasm",
    "data": "wundo.data",
}
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")


def hashed_name(stem, ext, data):
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:12]}{ext}"


def hashed_copy(source, out):
    with open(source, "rb") as f:
        data = f.read()
    base, ext = os.path.splitext(os.path.basename(source))
    name = hashed_name(base, ext, data)
    shutil.copyfile(source, os.path.join(out, name))
    return {"name": name, "size": len(data)}


def matches(relative, patterns):
    """Whether a content file is one the patterns name: a file, a folder above it or a glob."""
    return any(fnmatch.fnmatch(relative, p) or relative.startswith(p.rstrip("/") + "/")
               for p in patterns)


def content_files(resources):
    for folder, _dirs, names in os.walk(resources):
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), resources).replace(os.sep, "/")


def package(resources, patterns, stem, out):
    """The content files the patterns name, in one file: their bytes one after another and, for
    the page, the place of each as [path under /Resources, offset, size]."""
    chosen = sorted(f for f in content_files(resources) if matches(f, patterns))
    for p in patterns:
        if not any(matches(f, [p]) for f in chosen):
            raise SystemExit(f"package.py: {p} names no content file")
    blob = bytearray()
    index = []
    for relative in chosen:
        with open(os.path.join(resources, relative), "rb") as f:
            data = f.read()
        index.append([relative, len(blob), len(data)])
        blob += data
    name = hashed_name(stem, ".data", bytes(blob))
    with open(os.path.join(out, name), "wb") as f:
        f.write(blob)
    return {"name": name, "size": len(blob), "files": index}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--chinese", nargs="+", required=True,
                        help="content for Chinese players only, fetched before the start")
    parser.add_argument("--later", nargs="+", required=True,
                        help="content fetched after the first frame")
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    files = {key: hashed_copy(os.path.join(args.build, name), args.out)
             for key, name in GAME_FILES.items()}
    files["zh"] = package(args.resources, args.chinese, "wundo-zh", args.out)
    files["later"] = package(args.resources, args.later, "wundo-later", args.out)

    for name in sorted(os.listdir(args.page)):
        source = os.path.join(args.page, name)
        if name == "index.html":
            with open(source, encoding="utf-8") as f:
                page = f.read()
            if "/*FILES*/" not in page:
                raise SystemExit("package.py: index.html has no /*FILES*/ place holder")
            page = page.replace("/*FILES*/", json.dumps(files, sort_keys=True))
            with open(os.path.join(args.out, name), "w", encoding="utf-8") as f:
                f.write(page)
        else:
            shutil.copyfile(source, os.path.join(args.out, name))

    for name in os.listdir(args.out):
        if name.endswith(COMPRESSED):
            path = os.path.join(args.out, name)
            # No name or time in the header: the same build gives the same bytes.
            with open(path, "rb") as f, open(path + ".gz", "wb") as out, \
                    gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9,
                                  mtime=0) as z:
                shutil.copyfileobj(f, z)


if __name__ == "__main__":
    main()
