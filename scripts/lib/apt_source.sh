# Sourced by the scripts that take Debian source packages apart (web_libs.sh, android_stubs.sh).
# apt-get source needs deb-src entries: pw_apt_source DIR copies the machine's own deb entries,
# wherever apt reads them (deb822 .sources files or one-line .list files), as deb-src into a
# private apt state under DIR, so the system's apt configuration and lists stay untouched, and
# sets aptopts to the options that use it.
pw_apt_source() {  # DIR
  local apt="$1" n=0 f
  mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "${f##*/}" != partywalk-bullseye.sources ] || continue
    n=$((n + 1)) && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt/parts/src$n.sources"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    n=$((n + 1)) && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" > "$apt/parts/src$n.list"
  done
  [ "$n" -gt 0 ] || { echo "${0##*/}: no apt sources in /etc/apt to fetch source packages from" >&2; return 1; }
  aptopts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/parts"
           -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
           -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
  [ "$(id -u)" -eq 0 ] || aptopts+=(-o "APT::Sandbox::User=$(id -un)")
}
