#!/bin/sh
# print-job.sh FOLDER
# Wine's spooler runs this for every job printed to the port WXJOBS: of
# ./run.sh's printers, with the job's PostScript on standard input: each job
# becomes a new file FOLDER/job-<date>-<time>-<random>.ps, so no job
# overwrites another.
set -eu
dir=$1
mkdir -p "$dir"
file=$(mktemp --suffix=.ps "$dir/job-$(date +%Y%m%d-%H%M%S)-XXXXXX")
cat >"$file"
chmod 644 "$file"
