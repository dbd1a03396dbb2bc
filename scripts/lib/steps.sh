# Sourced first by every script. Stops at the first failing step, as set -e does, and says on
# the way out which one it was and why: set -e alone ends in silence, and a tool that is not
# installed inside a pipeline whose errors go to /dev/null leaves nothing to read at all.
set -eEuo pipefail
pw_step_failed() {  # STATUS COMMAND LINE
  # A failure inside a subshell or command substitution is told by the shell that exits on it.
  [ "$BASH_SUBSHELL" -eq 0 ] || return 0
  local why="exit status $1"
  [ "$1" -ne 127 ] || why="a command not found (status 127; scripts/deps.sh installs the tools)"
  echo "${0##*/}: failed at line $3 ($why): $2" >&2
}
trap 'pw_step_failed $? "$BASH_COMMAND" "$LINENO"' ERR
