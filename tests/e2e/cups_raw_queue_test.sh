#!/usr/bin/env bash
# One continuous form through a real CUPS raw queue: a private scheduler
# (its own folders and socket, nothing of the machine's CUPS touched) with a
# queue whose backend writes each job to a file. The program prints RPS 1 of
# the fixture company on model 2 straight to the default printer (fifth
# parameter N: no preview; sixth S: no print dialog); the bytes the queue
# received must be the printer bytes the headless output writes for the same
# RPS, beginning with the model's start sequence and the selection of the
# PC850 character table, with the accented letters in PC850. Ends with 77
# (skipped) when a scheduler cannot run here.
#
#   cups_raw_queue_test.sh PROGRAM FIXTURES
set -uo pipefail
program=$1
fixtures=$2

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FALHA: $*"; [ -f "$T/log/error_log" ] && tail -30 "$T/log/error_log"; exit 1; }

command -v cupsd >/dev/null || skip "cupsd não instalado"
command -v lp >/dev/null || skip "lp não instalado"
command -v lpadmin >/dev/null || skip "lpadmin não instalado"
[ "$(id -u)" = 0 ] || skip "o escalonador do CUPS precisa rodar como root"
cupsbin=/usr/lib/cups
[ -d "$cupsbin/filter" ] || skip "pasta de filtros do CUPS não encontrada"

T=$(mktemp -d /tmp/zvcups.XXXXXX)
cleanup() {
  if [ -f "$T/cupsd.pid" ]; then
    kill "$(cat "$T/cupsd.pid")" 2>/dev/null
    wait "$(cat "$T/cupsd.pid")" 2>/dev/null
  fi
  rm -rf "$T"
}
trap cleanup EXIT

mkdir -p "$T"/{conf,spool/tmp,cache,state,log,jobs,bin/backend,d/SIS/FIRMA1,pdf}
chmod 1777 "$T/jobs"
for d in filter daemon cgi-bin monitor notifier; do ln -s "$cupsbin/$d" "$T/bin/$d"; done
# The backend: with no arguments it describes itself, as CUPS asks; with a
# job it writes the job's bytes to <file>.<job number>, renamed into place
# when complete.
cat > "$T/bin/backend/zvarquivo" <<'SH'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct zvarquivo "Unknown" "Arquivo"'; exit 0; fi
out="${DEVICE_URI#zvarquivo:}.$1"
if [ -n "$6" ]; then cat "$6" > "$out.tmp"; else cat > "$out.tmp"; fi && mv "$out.tmp" "$out"
SH
chmod 0700 "$T/bin/backend/zvarquivo"
cat > "$T/conf/cupsd.conf" <<CONF
Listen $T/cups.sock
LogLevel info
WebInterface No
Browsing No
DefaultAuthType None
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
cat > "$T/conf/cups-files.conf" <<CONF
ServerRoot $T/conf
RequestRoot $T/spool
TempDir $T/spool/tmp
CacheDir $T/cache
StateDir $T/state
ErrorLog $T/log/error_log
AccessLog $T/log/access_log
PageLog $T/log/page_log
ServerBin $T/bin
DataDir /usr/share/cups
Printcap $T/printcap
CONF

cupsd -f -c "$T/conf/cupsd.conf" -s "$T/conf/cups-files.conf" &
echo $! > "$T/cupsd.pid"
export CUPS_SERVER="$T/cups.sock"
unset LPDEST PRINTER
for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
lpstat -r >/dev/null 2>&1 || skip "o escalonador do CUPS não iniciou: $(tail -3 "$T/log/error_log" 2>/dev/null)"
lpadmin -p Matricial -E -v "zvarquivo:$T/jobs/job" || fail "lpadmin não criou a fila"
lpadmin -d Matricial || fail "lpadmin não definiu a impressora padrão"

# The fixture company, print model 2 in the suite's INI file.
cp "$fixtures"/* "$T/d/SIS/FIRMA1/"
chmod u+w "$T/d/SIS/FIRMA1/"*
printf '[RPS]\r\nMODELO=2\r\n' > "$T/d/SIS/QZTAVU.ini"
export ZAVEROVOD_DRIVE_D="$T/d"
export ZAVEROVOD_PROGRAMA='D:\SIS\VUZUZORIR.exe'
export QT_QPA_PLATFORM=offscreen
unset DISPLAY

# Parameters: folder, RPS 1, last 1 (not blank, so no transmitter hand-over),
# no range, straight to the printer, no print dialog.
args=('\SIS\FIRMA1\' 1 1 N N S)
"$program" --saida-pdf "$T/pdf" "${args[@]}" > "$T/headless.txt" 2>&1 ||
  { cat "$T/headless.txt"; fail "a saída sem janela falhou"; }
prn=$(ls "$T"/pdf/*.prn 2>/dev/null | head -1)
[ -n "$prn" ] || fail "a saída sem janela não gravou o .prn"

"$program" "${args[@]}" > "$T/print.txt" 2>&1 ||
  { cat "$T/print.txt"; fail "a impressão direta terminou com erro"; }
for _ in $(seq 100); do
  ls "$T"/jobs/job.[0-9]* >/dev/null 2>&1 && break
  sleep 0.2
done
received=$(ls "$T"/jobs/job.[0-9]* 2>/dev/null | head -1)
[ -n "$received" ] || { lpstat -W all -o; fail "a fila não recebeu o trabalho"; }
[ "$(ls "$T"/jobs/job.[0-9]* | wc -l)" = 1 ] || fail "mais de um trabalho na fila"
cmp "$prn" "$received" || fail "os bytes recebidos pela fila diferem do .prn"
# Model 2's start sequence (1/8" lines, condensed), then the character
# table: PC850 assigned to table 1 (ESC ( t), table 1 selected (ESC t 1),
# codes 80-9F printable (ESC 6).
inicio=$(head -c 17 "$received" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')
[ "$inicio" = "1b 30 1b 0f 1b 28 74 03 00 01 03 00 1b 74 01 1b 36" ] ||
  fail "o trabalho não começa pelas sequências do modelo 2 e da tabela PC850: $inicio"
# The customer "TRANSPORTADORA SÃO JOÃO LTDA" in PC850 (Ã is C7).
LC_ALL=C grep -aq "$(printf 'S\xc7O JO\xc7O')" "$received" || fail "SÃO JOÃO não está em PC850 no trabalho"
echo "OK: $(stat -c %s "$received") bytes recebidos pela fila, iguais ao .prn"

