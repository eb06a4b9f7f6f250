#!/usr/bin/env python3
"""Puts the page together: the compiled game and its content under names that carry a hash of
what they hold (so a browser may keep them for good), the page that names them with their sizes
(for its loading bar), the manifest and icons, and a gzip copy of everything worth compressing
for the service to send to browsers that take it."""
import argparse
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
CHINESE_FONT = "fonts/wqy-microhei.ttc"
COMPRESSED = (".html", ".js", ".wasm", ".data", ".ttc", ".webmanifest")


def hashed_copy(source, out):
    with open(source, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    base, ext = os.path.splitext(os.path.basename(source))
    name = f"{base}.{digest}{ext}"
    shutil.copyfile(source, os.path.join(out, name))
    return {"name": name, "size": os.path.getsize(source)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--page", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    files = {key: hashed_copy(os.path.join(args.build, name), args.out)
             for key, name in GAME_FILES.items()}
    files["zh"] = hashed_copy(os.path.join(args.resources, CHINESE_FONT), args.out)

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
