#!/usr/bin/env bash
# One command for every benchmark: builds in release mode (build-release/),
# writes the large and the small demo companies once, runs each scenario
# beside its peer in the same run and prints one table: scenario, our
# median, the peer's median, the ratio and the target; then the growth from
# the small to the large company and the peak memory of print-and-end.
#
#   bash tools/bench.sh            # VEZES=7 repetitions where it applies
#
# Environment: ZV_BENCH_BUILD (default build-release), ZV_BENCH_DADOS
# (default /tmp/zv-bench: the companies and scratch copies, about 2 GB),
# VEZES (repetitions). The table is also written to $ZV_BENCH_DADOS/tabela.md
# and into docs/PERFORMANCE.md, between its two markers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ZV_BENCH_BUILD:-$root/build-release}
dados=${ZV_BENCH_DADOS:-/tmp/zv-bench}
vezes=${VEZES:-7}
jobs=$(nproc)

echo "== compilação (Release) em $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(zaverovod zaverovod-demo scan_bench cdx_bench sql_bench rps_bench inicio_bench movim_bench)
if cmake --build "$build" --target help | grep -q '^pesquisa_bench:'; then targets+=(pesquisa_bench); fi
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# The large company: 200,000 RPS, ~600,000 service lines, 1,000,000
# movements (history rows added to the RPS's own), 50,000 customers,
# 5,000 items, every index. The small one: 2,000 RPS.
grande_opts=(--rps 200000 --clientes 50000 --itens 5000 --historico 400927)
pequena_opts=(--rps 2000)
gera() {  # gera NOME OPÇÕES...
  local nome=$1; shift
  local pasta="$dados/$nome/SIS/FIRMA1" marca="$dados/$nome/.opcoes"
  if [ -f "$marca" ] && [ "$(cat "$marca")" = "$*" ]; then return; fi
  echo "== gerando a empresa $nome ($*)"
  rm -rf "${dados:?}/$nome"
  mkdir -p "$dados/$nome/SIS"
  "$build/tools/demo/zaverovod-demo" "$pasta" "$@" | tail -n +2 | sed 's/^/   /'
  echo "$*" >"$marca"
}
mkdir -p "$dados"
gera grande "${grande_opts[@]}"
gera pequena "${pequena_opts[@]}"

# Scratch copies for the benchmarks that write (cancellation, confirm).
copia() { rm -rf "$dados/copia-$1"; cp -r "$dados/$1/SIS/FIRMA1" "$dados/copia-$1"; }

mediana() { sort -g | awk '{v[NR]=$1} END {if (NR==0) print "nan"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
agora_ms() { date +%s.%N | awk '{printf "%.3f", $1*1000}'; }

export QT_QPA_PLATFORM=offscreen
export ZAVEROVOD_PROGRAMA='D:\SIS\VUZUZORIR.exe'
saida="$dados/pdf"
resultados="$dados/resultados.txt"
: >"$resultados"
# registra CHAVE NOSSO PAR  (one line per measured scenario)
registra() { echo "$*" >>"$resultados"; }

echo "== imprimir e encerrar (PDF), grande x pequena, $vezes vezes alternadas"
imprime() {  # imprime EMPRESA RPS -> ms (elapsed), peak KB in $dados/mem-EMPRESA
  local t0 t1
  rm -rf "$saida"; mkdir -p "$saida"
  t0=$(agora_ms)
  ZAVEROVOD_DRIVE_D="$dados/$1" /usr/bin/time -f '%M' -o "$dados/mem-$1" \
    "$build/app/zaverovod" --saida-pdf "$saida" '\SIS\FIRMA1\' "$2" >/dev/null 2>&1 ||
    { echo "falhou: impressão da RPS $2 em $1" >&2; exit 1; }
  t1=$(agora_ms)
  ls "$saida"/*.pdf >/dev/null 2>&1 || { echo "nenhum PDF da RPS $2 em $1" >&2; exit 1; }
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f\n", b-a}'
}
imprime grande 1 >/dev/null; imprime pequena 1 >/dev/null   # warm the page cache
g=(); p=(); mem=()
for i in $(seq 1 "$vezes"); do
  g+=("$(imprime grande $((1 + i * 28657 % 200000)))"); mem+=("$(cat "$dados/mem-grande")")
  p+=("$(imprime pequena $((1 + i * 97 % 2000)))")
done
registra impressao "$(printf '%s\n' "${g[@]}" | mediana)" "$(printf '%s\n' "${p[@]}" | mediana)"
mem_kb=$(printf '%s\n' "${mem[@]}" | sort -g | tail -1)
mem_peq=$(cat "$dados/mem-pequena")

echo "== instruções SQL, nosso motor x SQLite (empresa grande e pequena)"
"$build/bench/sql/sql_bench" "$dados/grande/SIS/FIRMA1" "$dados/grande.sqlite" 5 | tee "$dados/sql-grande.txt"
"$build/bench/sql/sql_bench" "$dados/pequena/SIS/FIRMA1" "$dados/pequena.sqlite" 5 >"$dados/sql-pequena.txt"
grep '^medida' "$dados/sql-grande.txt" | cut -d' ' -f2- >>"$resultados"

echo "== cancelamento e confirmação (cópias das empresas)"
copia grande
"$build/bench/rps_bench" "$dados/copia-grande" "$vezes" | tee "$dados/rps-grande.txt"
copia pequena
"$build/bench/rps_bench" "$dados/copia-pequena" "$vezes" >"$dados/rps-pequena.txt"
rm -rf "$dados/copia-grande" "$dados/copia-pequena"
grep '^medida' "$dados/rps-grande.txt" | cut -d' ' -f2- >>"$resultados"

echo "== varredura de 1.000.000 registros com filtro"
# (five interleaved runs inside, medians)
"$build/bench/scan_bench" 1000000 "$dados/varredura" | tee "$dados/varredura.txt"
grep '^medida' "$dados/varredura.txt" | cut -d' ' -f2- >>"$resultados"

# The MOVIM workload on the large company's own MOVIM and five index files
# (1,000,000 records): bulk load, single appends, seeks from a key file,
# scan; each beside SQLite on the same rows. The company is only read;
# copies and the SQLite database go to $dados/movim.
echo "== MOVIM da empresa grande: carga, inclusões, buscas, varredura"
movim="$build/bench/movim_bench"
trab="$dados/movim"
empresa="$dados/grande/SIS/FIRMA1"
mkdir -p "$trab"
"$movim" chaves "$empresa" "$trab/chaves.txt" 100000 1
"$movim" carga "$empresa" "$trab" 3 | tee "$dados/movim-carga.txt"
"$movim" inclusao "$empresa" "$trab" 100000 3 | tee "$dados/movim-inclusao.txt"
"$movim" busca "$empresa" "$trab/chaves.txt" "$trab" "$vezes" | tee "$dados/movim-busca.txt"
"$movim" varredura "$empresa" "${MOVIM_NO_REG:-12345}" "$trab" "$vezes" | tee "$dados/movim-varredura.txt"
cat "$dados"/movim-{carga,inclusao,busca,varredura}.txt | grep '^medida' | cut -d' ' -f2- >>"$resultados"

echo "== índice CDX x SQLite"
cb=(); cbp=(); ci=(); cip=()
for i in $(seq 1 3); do
  out=$("$build/bench/cdx/cdx_bench" "$dados")
  cb+=("$(echo "$out" | awk '/^medida cdx-busca/ {print $3}')"); cbp+=("$(echo "$out" | awk '/^medida cdx-busca/ {print $4}')")
  ci+=("$(echo "$out" | awk '/^medida cdx-inclusao/ {print $3}')"); cip+=("$(echo "$out" | awk '/^medida cdx-inclusao/ {print $4}')")
done
echo "$out"
registra cdx-busca "$(printf '%s\n' "${cb[@]}" | mediana)" "$(printf '%s\n' "${cbp[@]}" | mediana)"
registra cdx-inclusao "$(printf '%s\n' "${ci[@]}" | mediana)" "$(printf '%s\n' "${cip[@]}" | mediana)"

echo "== janela principal mostrada após o início"
ZAVEROVOD_DRIVE_D="$dados/grande" "$build/bench/inicio_bench" "$vezes" '\SIS\FIRMA1\' RELATORIO | tee "$dados/inicio.txt"
registra inicio "$(awk '/^medida inicio/ {print $3}' "$dados/inicio.txt")" -
ZAVEROVOD_DRIVE_D="$dados/pequena" "$build/bench/inicio_bench" "$vezes" '\SIS\FIRMA1\' RELATORIO >"$dados/inicio-pequena.txt"

pesquisa="$build/bench/pesquisa/pesquisa_bench"
if [ -x "$pesquisa" ]; then
  echo "== diálogo de pesquisa"
  "$pesquisa" 100000 | tee "$dados/pesquisa.txt" || true
else
  : >"$dados/pesquisa.txt"
fi

# The table.
python3 - "$resultados" "$dados" "$mem_kb" "$mem_peq" <<'EOF' | tee "$dados/tabela.md"
import re, sys, os
res, dados, mem_kb, mem_peq = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
r = {}
for line in open(res):
    k, a, b = line.split()
    r[k] = (float(a), None if b == '-' else float(b))
def medidas(path):
    out = {}
    if os.path.exists(path):
        for line in open(path):
            m = line.split()
            if m and m[0] == 'medida':
                out[m[1]] = [float(x) for x in m[2:]]
    return out
sql_p = medidas(os.path.join(dados, 'sql-pequena.txt'))
rps_p = medidas(os.path.join(dados, 'rps-pequena.txt'))
ini_p = medidas(os.path.join(dados, 'inicio-pequena.txt'))
rows = [
    # key, scenario, peer, unit, target ratio (or absolute limit), small-company key
    ('impressao', 'imprimir e encerrar 1 RPS em PDF, empresa grande', 'o mesmo na empresa pequena', 'ms', 1.3, None),
    ('sql-laser', 'RPS laser, 1 número de registro (CPU)', 'SQLite', 'ms', 2.0, ('sql', 'sql-laser')),
    ('sql-listagem', 'listagem de 1 mês (CPU)', 'SQLite', 'ms', 1.5, ('sql', 'sql-listagem')),
    ('sql-continuo', 'formulário contínuo, 50 RPS (CPU)', 'SQLite', 'ms', 2.0, ('sql', 'sql-continuo')),
    ('rps-cancelamento', 'cancelamento de 1 RPS (com estoque)', 'leitura simples dos arquivos tocados', 'ms', 3.0, ('rps', 'rps-cancelamento')),
    ('rps-confirmacao', 'confirmação de RPS ajustada, 5 itens', 'leitura simples dos arquivos tocados', 'ms', 3.0, ('rps', 'rps-confirmacao')),
    ('varredura', 'varredura com filtro, 1.000.000 registros', 'leitura simples dos mesmos bytes', 'ms', 2.0, None),
    ('cdx-busca', 'busca no CDX, chaves aleatórias, tag de 1.000.000', 'busca no índice do SQLite', 'µs', 1.5, None),
    ('cdx-inclusao', 'inclusão de 100.000 chaves no CDX, visível a cada uma', 'SQLite, 1 transação por inclusão', 'µs', 1.5, None),
]
# MOVIM of the large company: absolute targets, SQLite beside them.
movim_rows = [
    # key, scenario, unit, scale (from the key's unit), limit, target text
    ('movim-carga', 'MOVIM: carga de 1.000.000 registros e 5 índices', 's', 1, 3.0, '≤ 3,0 s'),
    ('movim-inclusao', 'MOVIM: 100.000 inclusões avulsas com 5 índices, por inclusão (CPU)', 'µs', 1, 25, '≤ 25 µs'),
    ('movim-busca', 'MOVIM: busca exata em SIMOVCLI e leitura de NO_REG, arquivos quentes (CPU)', 'µs', 1, 3, '≤ 3 µs'),
]
print('| cenário | nosso | par | razão | meta | pequena → grande |')
print('|---|---|---|---|---|---|')
def fmt(v, unit):
    return f'{v:.3f} {unit}' if v < 1 else f'{v:.2f} {unit}' if v < 100 else f'{v:.0f} {unit}'
for key, name, peer, unit, target, small in rows:
    if key not in r:
        print(f'| {name} | não medido | | | ≤ {target}× | |'); continue
    ours, theirs = r[key]
    ratio = ours / theirs if theirs else float('nan')
    ok = 'ok' if ratio <= target else 'FORA'
    growth = ''
    if small:
        src = sql_p if small[0] == 'sql' else rps_p
        if small[1] in src:
            growth = f'{fmt(src[small[1]][0], unit)} → {fmt(ours, unit)} ({ours / src[small[1]][0]:.2f}×)'
    elif key == 'impressao':
        growth = f'{fmt(theirs, unit)} → {fmt(ours, unit)}'
    print(f'| {name} | {fmt(ours, unit)} | {fmt(theirs, unit)} ({peer}) | {ratio:.2f}× | ≤ {target}× {ok} | {growth} |')
for key, name, unit, scale, limit, text in movim_rows:
    if key not in r:
        print(f'| {name} | não medido | | | {text} | |'); continue
    ours, theirs = r[key]
    ok = 'ok' if ours <= limit else 'FORA'
    peer = f'{fmt(theirs, unit)} (SQLite)' if theirs else '—'
    ratio = f'{ours / theirs:.2f}×' if theirs else ''
    print(f'| {name} | {fmt(ours, unit)} | {peer} | {ratio} | {text} {ok} | |')
if 'movim-varredura-cpu' in r:
    ours, theirs = r['movim-varredura-cpu']
    ratio = ours / theirs
    sql = f'; SQLite sem índice: {fmt(r["movim-varredura-sqlite"][1], "ms")}' if 'movim-varredura-sqlite' in r else ''
    print(f'| MOVIM: contagem de NO_REG = n lendo a tabela, 1.000.000 registros (CPU) | {fmt(ours, "ms")} | '
          f'{fmt(theirs, "ms")} (leitura simples comparando o campo{sql}) | {ratio:.2f}× | ≤ 1.25× '
          f'{"ok" if ratio <= 1.25 else "FORA"} | |')
def limite(name, value, limit_ms, small=None):
    if value is None:
        print(f'| {name} | não medido | — | | < {limit_ms:g} ms | |'); return
    ok = 'ok' if value < limit_ms else 'FORA'
    g = f'{small:.0f} ms → {value:.0f} ms' if small is not None else ''
    print(f'| {name} | {value:.1f} ms | — | | < {limit_ms:g} ms {ok} | {g} |')
# The search dialog's benchmark prints sentences: the opening time and the
# median of one typed character.
texto = open(os.path.join(dados, 'pesquisa.txt')).read() if os.path.exists(os.path.join(dados, 'pesquisa.txt')) else ''
m_abrir = re.search(r'abrir a pesquisa de clientes: ([0-9.]+) ms', texto)
m_filtro = re.search(r'um caractere no filtro: .*?mediana ([0-9.]+) ms', texto)
limite('abrir o diálogo de pesquisa de clientes, 100.000 clientes', float(m_abrir.group(1)) if m_abrir else None, 1000)
limite('filtro da grade, 1 caractere digitado, 100.000 linhas (mediana)', float(m_filtro.group(1)) if m_filtro else None, 100)
limite('janela principal mostrada após o início (offscreen)', r['inicio'][0] if 'inicio' in r else None, 300,
       ini_p['inicio'][0] if 'inicio' in ini_p else None)
print()
picos = []
for nome, arquivo in [('carga', 'movim-carga.txt'), ('inclusões', 'movim-inclusao.txt'),
                      ('buscas', 'movim-busca.txt'), ('varredura', 'movim-varredura.txt')]:
    caminho = os.path.join(dados, arquivo)
    m = re.search(r'pico de memória \(nosso lado\): ([0-9.]+) MB', open(caminho).read()) if os.path.exists(caminho) else None
    if m:
        picos.append(f'{nome} {float(m.group(1)):.0f} MB')
if picos:
    print('Pico de memória dos cenários do MOVIM (processo inteiro, nosso lado): ' + ', '.join(picos) + '.')
print(f'Pico de memória de imprimir e encerrar, empresa grande: {mem_kb / 1024:.0f} MB '
      f'(meta < 150 MB; empresa pequena: {mem_peq / 1024:.0f} MB).')
EOF
{
  echo
  echo "Máquina: $(nproc) núcleos, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), carga média no fim: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "Data: $(date -u '+%Y-%m-%d %H:%M UTC'); repetições: $vezes"
} | tee -a "$dados/tabela.md"

# The table goes into docs/PERFORMANCE.md too, between its two markers.
python3 - "$root/docs/PERFORMANCE.md" "$dados/tabela.md" <<'EOF2'
import sys
doc, table = sys.argv[1], open(sys.argv[2]).read().strip()
start, end = '<!-- tools/bench.sh: início -->', '<!-- tools/bench.sh: fim -->'
text = open(doc).read()
a, b = text.find(start), text.find(end)
if a < 0 or b < a:
    sys.exit(0)
open(doc, 'w').write(text[:a + len(start)] + '\n' + table + '\n' + text[b:])
print(f'Tabela gravada em {doc}')
EOF2
