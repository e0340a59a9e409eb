#!/usr/bin/env bash
# Installs, builds, creates the demo SQLite database when it is missing and starts the client on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
password="${LIS_DEMO_PASSWORD:-demo123}"
mkdir -p demo
if [ ! -f demo/lis-demo.db ]; then
  rm -f demo/lis-demo.db.new*
  build/lis-admin init demo/lis-demo.db.new
  build/lis-admin seed-demo demo/lis-demo.db.new --password "$password"
  # A few of today's queue tickets for the demo's blood-collection counter (every fourth a priority one).
  build/lis-admin issue-tickets demo/lis-demo.db.new --count 8 --priority-every 4
  mv demo/lis-demo.db.new demo/lis-demo.db
  rm -f demo/lis-demo.db.new-wal demo/lis-demo.db.new-shm
fi
if [ ! -f demo/Login.INI ]; then
  cat > demo/Login.INI <<'INI'
[MAIN]
SERVERNAME=lis-demo.db
USERNAME=LIS
LoginType=0
[LOGIN]
AUTOLOGIN=N
[OTHER]
SFDXTYX=N
INI
fi
if [ ! -f demo/Lis.INI ]; then
  # This demo workstation is blood-collection counter 1 (采血1号窗口, machine number 1): the
  # collection window runs its queue. Set HJQLX=0 to work without the queue.
  cat > demo/Lis.INI <<'INI'
[HJPZ]
HJQLX=4
DNJQDZ=1
CKZTSJ=23:59:59
XCKXSRS=3
INI
fi
exec build/lis --config-dir demo "$@"
