#!/usr/bin/env bash
# Installs, builds and runs every test: on SQLite and on a private PostgreSQL 15 cluster that this
# script starts on a free loopback port and always stops again.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
cluster=$(mktemp -d /tmp/lis-test-pg.XXXXXX)
trap 'scripts/pg-cluster.sh stop "$cluster"' EXIT
url=$(scripts/pg-cluster.sh start "$cluster")
echo "PostgreSQL test cluster: $url"
set +e
LIS_TEST_PG_URL="$url" ctest --test-dir build --output-on-failure -j2 "$@"
rc=$?
set -e
exit $rc
