#!/usr/bin/env bash
# The launcher and the description, as the desktop's own tools check them.
set -euo pipefail
data=$1
desktop-file-validate "$data/org.gleaner.Gleaner.desktop"
appstreamcli validate --no-net --strict "$data/org.gleaner.Gleaner.metainfo.xml"
