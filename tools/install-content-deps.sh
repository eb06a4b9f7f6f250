#!/bin/sh
# Installs the Debian packages the content tools (tools/make-content) need.
set -e
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
    python3 python3-pil python3-numpy python3-scipy \
    librsvg2-bin lame sox libsox-fmt-mp3 imagemagick \
    fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei fontconfig
