#!/usr/bin/env bash
# Runs a command against a CUPS server of its own with one cups-pdf queue, then stops the server.
# The server listens only on a socket in a folder of this run, so two runs side by side (or a
# system cupsd) never meet. The command sees:
#   CUPS_SERVER     the server's socket (libcups and Qt's print support both read it)
#   VX_CUPS_QUEUE   the cups-pdf queue, also the server's default queue
#   VX_CUPS_PDF_OUT the folder cups-pdf writes the printed PDF files into
# Exits 77 (skipped) with a line saying why when the server cannot be set up: not root, CUPS or
# cups-pdf not installed, or the server does not come up.
set -uo pipefail

skip() {
  echo "SKIPPED: no CUPS server for the printing test: $*"
  exit 77
}

[ "$#" -ge 1 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || skip "it must run as root (cupsd and the cups-pdf backend need root)"
cupsd_bin=$(command -v cupsd || echo /usr/sbin/cupsd)
[ -x "$cupsd_bin" ] || skip "cupsd is not installed (Debian package cups)"
command -v lpadmin >/dev/null || skip "lpadmin is not installed (Debian package cups-client)"
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "the cups-pdf backend is not installed (Debian package printer-driver-cups-pdf)"
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$ppd" ] || skip "the cups-pdf PPD $ppd is missing"
id lp >/dev/null 2>&1 || skip "there is no user lp for cupsd's filters"

queue="vxpdf$$"
# Short: a socket path has to fit in 108 bytes.
root=$(mktemp -d "/tmp/vxcups-$$-XXXXXX") || skip "cannot make a temporary folder"
# cups-pdf reads its settings from /etc/cups/cups-pdf-QUEUE.conf; this run's own file.
pdfconf="/etc/cups/cups-pdf-$queue.conf"
cupsd_pid=""

cleanup() {
  if [ -n "$cupsd_pid" ] && kill -0 "$cupsd_pid" 2>/dev/null; then
    kill "$cupsd_pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$cupsd_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
  rm -f "$pdfconf"
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir -p "$root"/{conf/ppd,spool/tmp,state,cache,log,pdf,pdfspool} || skip "cannot make the server's folders"
chmod 755 "$root" "$root/conf" "$root/conf/ppd"
chmod 1777 "$root/pdf" "$root/pdfspool"
chown root:lp "$root/spool" "$root/spool/tmp" && chmod 0710 "$root/spool" && chmod 1770 "$root/spool/tmp"
socket="$root/cups.sock"

cat > "$root/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel debug
MaxLogSize 0
Browsing Off
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat > "$root/conf/cups-files.conf" <<CONF
ServerRoot $root/conf
RequestRoot $root/spool
TempDir $root/spool/tmp
StateDir $root/state
CacheDir $root/cache
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
SystemGroup root
FileDevice No
Sandboxing Relaxed
CONF
cat > "$pdfconf" <<CONF
Out $root/pdf
AnonDirName $root/pdf
Spool $root/pdfspool
Label 0
TitlePref 1
Log $root/log
LogType 7
CONF

# Bounded: a run killed outright (a test's time-out) leaves no server behind for long.
timeout --kill-after=5 900 "$cupsd_bin" -f -c "$root/conf/cupsd.conf" -s "$root/conf/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$socket"
up=""
for _ in $(seq 100); do
  kill -0 "$cupsd_pid" 2>/dev/null || break
  if [ -S "$socket" ] && lpstat -r >/dev/null 2>&1; then up=1; break; fi
  sleep 0.1
done
if [ -z "$up" ]; then
  tail -n 20 "$root/log/error_log" 2>/dev/null
  skip "cupsd did not start on $socket"
fi
if ! lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$ppd" -o printer-error-policy=abort-job ||
   ! lpadmin -d "$queue"; then
  tail -n 20 "$root/log/error_log" 2>/dev/null
  skip "lpadmin could not add the cups-pdf queue $queue"
fi

export VX_CUPS_QUEUE="$queue" VX_CUPS_PDF_OUT="$root/pdf" VX_CUPS_LOG="$root/log/error_log"
echo "CUPS server on $socket, queue $queue, PDF files in $root/pdf"
"$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
  echo "--- the end of cupsd's log:"
  tail -n 40 "$root/log/error_log" 2>/dev/null
fi
exit "$status"
