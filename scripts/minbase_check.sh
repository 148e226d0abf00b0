#!/usr/bin/env bash
# Maintainer check (never run by test.sh or CI): does a fresh Debian 12 machine that has only a
# compiler, CMake and git pass the README's commands? Builds a bookworm minbase chroot under
# /var/tmp/nelox-minbase (the base is cached as base.tar, so a rerun costs only clone, setup and
# tests), clones REPO_DIR's committed HEAD inside, runs ./test.sh as root, ./run.sh without a
# display, then CI=true bash .ci/run in a second fresh clone, then builds the Debian package
# the Debian way in a fresh root of its own (apt-get build-dep ./ && dpkg-buildpackage -us -uc
# -b), runs lintian on it, installs it with apt and starts the installed game headless, and
# prints a verdict. --package-only runs the package stage alone.
#
#   scripts/minbase_check.sh [--rebuild-base] [--package-only] [REPO_DIR]
#                                                       (as root; REPO_DIR defaults to this repo)
#
# MINBASE_DIR moves the cache, MINBASE_MIRROR picks the Debian mirror (default: the one apt uses here),
# MINBASE_NO_RECOMMENDS=1 installs the base without recommended packages (no make, xauth, ...),
# MINBASE_CPUS=N runs the tests on N cores only (as on a smaller machine; nproc follows).
set -uo pipefail

rebuild=0
package_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rebuild-base) rebuild=1; shift ;;
    --package-only) package_only=1; shift ;;
    *) break ;;
  esac
done
repo=$(cd "${1:-$(dirname "$0")/..}" && pwd) || exit 2
dir=${MINBASE_DIR:-/var/tmp/nelox-minbase}
norec=${MINBASE_NO_RECOMMENDS:-0}
base="$dir/base.tar"
[ "$norec" = 0 ] || base="$dir/base-no-recommends.tar"
root="$dir/root"
logs="$dir/logs"
envpath=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

say() { printf '[minbase %s] %s\n' "$(date +%H:%M:%S)" "$*"; }
die() { say "ERROR: $*"; exit 2; }

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts)"
git -C "$repo" rev-parse --verify -q HEAD >/dev/null || die "$repo is not a git repository with a commit"
mkdir -p "$dir" "$logs"
exec 9>"$dir/lock"
flock -n 9 || die "another minbase check holds $dir/lock"

# The mirror apt uses on this machine, so the chroot reaches what the machine reaches.
mirror=${MINBASE_MIRROR:-$(grep -rhoE '(https?://[^ ]+/debian)/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null |
  head -n1 | tr -d ' ')}
mirror=${mirror%/}
[ -n "$mirror" ] || die "no Debian mirror found in /etc/apt; set MINBASE_MIRROR"

pin=""
if [ -n "${MINBASE_CPUS:-}" ]; then
  [[ "$MINBASE_CPUS" =~ ^[1-9][0-9]*$ ]] || die "MINBASE_CPUS must be a number of cores"
  pin="taskset -c 0-$((MINBASE_CPUS - 1))"
fi

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || say "could not unmount ${mounted[i]}"
  done
  mounted=()
}
mount_one() { # mount_one TARGET MOUNT-ARGS...
  local target=$1; shift
  mount "$@" "$target" || die "mount $* $target failed"
  mounted+=("$target")
  mount --make-private "$target" 2>/dev/null || true # nothing mounted inside leaks out to the host
}
mount_all() {
  mount_one "$root/proc" -t proc proc
  mount_one "$root/sys" -t sysfs sysfs
  mount_one "$root/dev" --bind /dev
  mount_one "$root/dev/pts" --bind /dev/pts
  mount_one "$root/dev/shm" -t tmpfs -o mode=1777,size=2g tmpfs
}
# Processes still running inside the chroot (a leaked Xvfb or game) would hold the mounts: name
# them as a fault and end them, by their PIDs, before unmounting.
end_leftovers() {
  local p link found=0
  for p in /proc/[0-9]*; do
    link=$(readlink "$p/root" 2>/dev/null) || continue
    if [ "$link" = "$root" ]; then
      say "$leftover_label: ${p#/proc/} $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)"
      kill -9 "${p#/proc/}" 2>/dev/null
      found=1
    fi
  done
  [ $found -eq 0 ] || sleep 1
  return $found
}
leftover_label="FAULT: process left running in the chroot"
cleanup() { end_leftovers; unmount_all; }
trap cleanup EXIT
trap 'leftover_label="interrupted, ending"; exit 130' INT TERM

in_chroot() { # in_chroot LOG COMMAND: as CI runs it, as root, with a bare environment and no stdin
  local log=$1; shift
  # In the background, so that a signal to this script ends the run at once (see cleanup).
  $pin chroot "$root" /usr/bin/env -i HOME=/root PATH="$envpath" "$@" </dev/null >"$log" 2>&1 &
  wait $!
}

fresh_root() {
  if [ -d "$root" ]; then
    # Refuse to delete through a live mount.
    if findmnt -rn -o TARGET | grep -qF "$root/"; then die "something is still mounted under $root"; fi
    rm -rf --one-file-system "$root"
  fi
  mkdir -p "$root"
}

t0=$SECONDS
if [ $rebuild -eq 1 ] || [ ! -f "$base" ]; then
  command -v debootstrap >/dev/null || {
    say "installing debootstrap"
    (apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap) >"$logs/debootstrap-install.log" 2>&1 ||
      die "could not install debootstrap (see $logs/debootstrap-install.log)"
  }
  fresh_root
  say "debootstrap --variant=minbase bookworm from $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
    die "debootstrap failed (see $logs/debootstrap.log)"
  t1=$SECONDS
  say "debootstrap took $((t1 - t0)) s"
  # The same suites as a Debian 12 machine has: release, updates and security.
  cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $mirror-security bookworm-security main
EOF
  # Daemons that a package would start have no init here and would outlive the chroot.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount_all
  apt_opts=""
  [ "$norec" = 0 ] || apt_opts="--no-install-recommends"
  say "installing the base: apt-get install $apt_opts g++ cmake git"
  in_chroot "$logs/base-install.log" DEBIAN_FRONTEND=noninteractive \
    bash -c "apt-get update && apt-get install -y $apt_opts g++ cmake git && apt-get clean && rm -rf /var/lib/apt/lists/*" ||
    die "installing g++ cmake git failed (see $logs/base-install.log)"
  unmount_all
  tar -C "$root" --numeric-owner -cf "$base.new" . && mv "$base.new" "$base" || die "could not write $base"
  say "base cached in $base ($(du -h "$base" | cut -f1)), built in $((SECONDS - t0)) s"
fi

# --- a fresh system from the cached base.
t0=$SECONDS
fresh_root
tar -C "$root" --numeric-owner -xf "$base" || die "could not unpack $base"
cp /etc/resolv.conf "$root/etc/resolv.conf"
commit=$(git -C "$repo" rev-parse HEAD)
[ -z "$(git -C "$repo" status --porcelain)" ] || say "note: $repo has uncommitted changes; only HEAD is tested"
for clone in nelox nelox-ci nelox-deb; do
  git clone -q --no-checkout "$repo" "$root/root/$clone" && git -C "$root/root/$clone" checkout -q --detach "$commit" ||
    die "cloning $repo into the chroot failed"
done
mount_all
say "fresh system from the base in $((SECONDS - t0)) s; testing $commit $(git -C "$repo" log -1 --format=%s "$commit")"

# A closing line of the form CI reads: "N passed, N failed", optionally after one word and a colon.
verdict_of() { # verdict_of STATUS LOG
  local line
  line=$(grep -E '^([A-Za-z]+: )?[0-9]+ passed, [0-9]+ failed' "$2" | tail -n1)
  if [ "$1" -ne 0 ]; then
    echo "FAIL (exit $1; ${line:-no closing line})"
  elif [ -z "$line" ]; then
    echo "FAIL (exit 0 but no closing 'N passed, N failed' line)"
  elif [[ "$line" =~ (^|\ )0\ passed ]] || ! [[ "$line" =~ \ 0\ failed ]]; then
    echo "FAIL ($line)"
  else
    echo "ok ($line)"
  fi
}

failed=0
test_verdict="not run"; run_verdict="not run"; ci_verdict="not run"; test_time=0; run_time=0; ci_time=0
if [ $package_only -eq 0 ]; then
t0=$SECONDS
say "./test.sh (setup installs the packages; log: $logs/test.log)"
in_chroot "$logs/test.log" bash -c 'cd /root/nelox && ./test.sh'
test_status=$?
test_time=$((SECONDS - t0))
test_verdict=$(verdict_of $test_status "$logs/test.log")
[[ "$test_verdict" == ok* ]] || failed=1
say "./test.sh: $test_verdict in $test_time s"
setup_line=$(grep -m1 '^Installing missing packages' "$logs/test.log" || true)
[ -z "$setup_line" ] || say "setup.sh: ${setup_line:0:200}..."

# Without a display run.sh must say so and stop, not hang or start an invisible game.
t0=$SECONDS
in_chroot "$logs/run.log" timeout 900 bash -c 'cd /root/nelox && ./run.sh'
run_status=$?
run_time=$((SECONDS - t0))
if [ $run_status -eq 1 ] && grep -q 'No display found' "$logs/run.log"; then
  run_verdict="ok (says no display was found, status 1)"
else
  run_verdict="FAIL (status $run_status; see $logs/run.log)"
  failed=1
fi
say "./run.sh without a display: $run_verdict in $run_time s"
end_leftovers || failed=1

t0=$SECONDS
say "CI=true bash .ci/run in a second fresh clone (log: $logs/ci.log)"
in_chroot "$logs/ci.log" CI=true bash -c 'cd /root/nelox-ci && bash .ci/run'
ci_status=$?
ci_time=$((SECONDS - t0))
ci_verdict=$(verdict_of $ci_status "$logs/ci.log")
[[ "$ci_verdict" == ok* ]] || failed=1
[ $ci_time -le 5400 ] || { ci_verdict="$ci_verdict, over CI's 90 minutes"; failed=1; }
say "CI: $ci_verdict in $ci_time s"
end_leftovers || failed=1
fi

# --- the Debian package as a distribution builds it: only the declared build dependencies,
# the package's own tests in dh_auto_test, then lintian, an install with apt and the
# installed game started from another directory.
if [ $package_only -eq 0 ]; then
  # test.sh's setup installed far more than the package declares: start again from the base.
  end_leftovers
  unmount_all
  fresh_root
  tar -C "$root" --numeric-owner -xf "$base" || die "could not unpack $base"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  git clone -q --no-checkout "$repo" "$root/root/nelox-deb" && git -C "$root/root/nelox-deb" checkout -q --detach "$commit" ||
    die "cloning $repo into the chroot failed"
  mount_all
fi
t0=$SECONDS
say "apt-get build-dep ./ && dpkg-buildpackage -us -uc -b (log: $logs/package.log)"
in_chroot "$logs/package.log" DEBIAN_FRONTEND=noninteractive bash -c '
  set -e
  cd /root/nelox-deb
  apt-get update -q
  apt-get build-dep -y -q ./
  dpkg-buildpackage -us -uc -b'
package_status=$?
package_time=$((SECONDS - t0))
if [ $package_status -eq 0 ]; then
  package_verdict="ok ($(grep -E '[0-9]+% tests passed' "$logs/package.log" | tail -n1))"
else
  package_verdict="FAIL (status $package_status; see $logs/package.log)"
  failed=1
fi
say "source package: $package_verdict in $package_time s"

lintian_verdict="not run"
install_verdict="not run"
if [ $package_status -eq 0 ]; then
  in_chroot "$logs/lintian.log" DEBIAN_FRONTEND=noninteractive bash -c '
    apt-get install -y -q --no-install-recommends lintian >/dev/null && cd /root &&
    lintian --pedantic --display-info nelox_*.changes'
  lintian_status=$?
  if [ $lintian_status -le 1 ] && ! grep -qE '^(E|W): ' "$logs/lintian.log"; then
    lintian_verdict="ok ($(grep -cE '^[IPXO]: ' "$logs/lintian.log") info or pedantic tags)"
  else
    lintian_verdict="FAIL (status $lintian_status; see $logs/lintian.log)"
    failed=1
  fi
  say "lintian --pedantic: $lintian_verdict"
  # What a player installs, on a bare system again (the build dependencies are gone): the
  # cost with and without the recommended packages, then the install itself, and the
  # installed game started headless from another directory.
  mkdir -p "$dir/debs" && rm -f "$dir/debs/"*.deb && cp "$root/root/"nelox*.deb "$dir/debs/" || die "no .deb to keep"
  end_leftovers
  unmount_all
  fresh_root
  tar -C "$root" --numeric-owner -xf "$base" || die "could not unpack $base"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  cp "$dir/debs/"*.deb "$root/root/"
  mount_all
  in_chroot "$logs/install.log" DEBIAN_FRONTEND=noninteractive bash -c '
    set -e
    cd /root
    apt-get update -q >/dev/null
    for how in --no-install-recommends --install-recommends; do
      apt-get install --assume-no $how ./nelox_*.deb ./nelox-data_*.deb >/tmp/plan.txt || true
      echo "apt-get install $how: $(grep -E "newly installed" /tmp/plan.txt | cut -d, -f2 | tr -d " "),$(grep -oE "After this operation, [0-9.,]+ [kMG]B" /tmp/plan.txt | cut -d, -f2)"
    done
    apt-get install -y -q --no-install-recommends ./nelox_*.deb ./nelox-data_*.deb
    mkdir -p /tmp/anderswo && cd /tmp/anderswo
    printf "2 dump /tmp/anderswo/start.json\n" >script.txt
    SDL_AUDIODRIVER=dummy /usr/games/nelox --headless --script script.txt
    grep -q "\"grid\"" start.json
    echo "installed game started"'
  install_status=$?
  if [ $install_status -eq 0 ]; then
    install_verdict="ok ($(grep -E '^apt-get install' "$logs/install.log" | paste -sd ';'))"
  else
    install_verdict="FAIL (status $install_status; see $logs/install.log)"
    failed=1
  fi
  say "install and start: $install_verdict"
fi
end_leftovers || failed=1

echo
echo "minbase check of $commit (Debian 12 minbase + g++ cmake git$([ "$norec" = 0 ] || echo ", no recommends")$([ -z "$pin" ] || echo ", $MINBASE_CPUS cores"), logs in $logs):"
echo "  ./test.sh             $test_verdict, ${test_time} s"
echo "  ./run.sh, no display  $run_verdict, ${run_time} s"
echo "  CI=true bash .ci/run  $ci_verdict, ${ci_time} s"
echo "  source package        $package_verdict, ${package_time} s"
echo "  lintian --pedantic    $lintian_verdict"
echo "  apt install, start    $install_verdict"
if [ $failed -eq 0 ]; then
  echo "VERDICT: PASS"
else
  echo "VERDICT: FAIL"
fi
exit $failed
