#!/usr/bin/env bash
# Whole-program benchmarks: the same programs (bench/scripts/NAME.mevok,
# .lua, .py side by side) run by mevok --script, lua5.4, LuaJIT's interpreter
# (luajit -joff), LuaJIT with its compiler and python3, their outputs
# compared, and their mean wall times put side by side in one sitting. The
# table is printed in Markdown, as docs/benchmarks.md keeps it. Target: at or
# below Lua 5.4 and within 1.2x of luajit -joff.
#
# usage: bench/run_script_benchmarks.sh [RUNS]     (RUNS timed runs each, default 5)
# MEVOK=path/to/mevok uses that player; otherwise build-bench is built in Release.
# PYTHON=path picks the CPython to compare with (default /usr/bin/python3).
# hyperfine does the timing when it is installed (BENCH_TIMER=loop skips it),
# else a plain loop around date.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
scripts=$root/bench/scripts
runs=${1:-5}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [RUNS]" >&2
  exit 1
fi

for tool in lua5.4 luac5.4 python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run ./setup.sh" >&2; exit 1; }
done
# Debian's CPython by default: a version manager's shim or site hooks can add
# tens of milliseconds of start-up that are not the interpreter's.
python=${PYTHON:-/usr/bin/python3}
[[ -x $python ]] || python=$(command -v python3)

mevok=${MEVOK:-}
if [[ -z $mevok ]]; then
  echo "building $root/build-bench (Release) ..." >&2
  cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-bench" -j8 --target mevok >/dev/null
  mevok=$root/build-bench/mevok
fi
[[ -x $mevok ]] || { echo "no player at $mevok" >&2; exit 1; }

# A private copy of home, so the class-file cache in its Temp belongs to this run.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/home" "$work/home"
rm -rf "$work/home/Temp"
mkdir -p "$work/home/Temp" "$work/gen"

q() { printf '%q' "$1"; }
mevok_cmd() { echo "$(q "$mevok") --home $(q "$work/home") --console --script $(q "$1")"; }

# mean_seconds COMMAND [PREPARE]: mean wall time of COMMAND over $runs runs
# after one warm-up run; PREPARE runs before every run, untimed.
# hyperfine starts COMMAND itself (-N): through a shell, the shell's start and
# its noise (a few milliseconds here) would be timed with programs that run
# for ten. PREPARE, a shell command, runs through sh.
mean_seconds() {
  local cmd=$1 prepare=${2:-true}
  if [[ ${BENCH_TIMER:-} != loop ]] && command -v hyperfine >/dev/null; then
    local json=$work/hyperfine.json
    hyperfine -N --style none --warmup 1 --runs "$runs" --prepare "sh -c $(q "$prepare")" \
      --export-json "$json" -- "$cmd" >/dev/null 2>&1
    "$python" -c 'import json, sys; print("%.6f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' "$json"
  else
    local i t0 t1 total=0
    eval "$prepare"
    eval "$cmd" >/dev/null 2>&1
    for ((i = 0; i < runs; i++)); do
      eval "$prepare"
      t0=$(date +%s.%N)
      eval "$cmd" >/dev/null 2>&1
      t1=$(date +%s.%N)
      total=$(awk -v a="$total" -v b="$t0" -v c="$t1" 'BEGIN { printf "%.9f", a + c - b }')
    done
    awk -v t="$total" -v n="$runs" 'BEGIN { printf "%.6f\n", t / n }'
  fi
}

# run_once COMMAND: the command's standard output; fails when it exits non-zero.
run_once() { eval "$1" 2>/dev/null; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; printf "%.6f", (d > 0 ? d : 0) }'; }  # noise can make it negative
le() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }

rows=()
notes=()
# name mevok lua ljoff luajit python m/lua m/ljoff m/py verdict
row() { rows+=("$(printf '| %-20s | %9s | %9s | %9s | %9s | %9s | %6s | %6s | %6s | %s |' "$@")"); }
# LuaJIT runs the Lua programs with math.tointeger, which Lua 5.1 lacks.
luajit_compat='math.tointeger = math.tointeger or function(x) return x end'
luajit_cmd() { echo "luajit $1 -e $(q "$luajit_compat") $(q "$2")"; }
have_luajit=$(command -v luajit >/dev/null && echo 1 || echo 0)

echo "$("$mevok" --version 2>/dev/null | head -1) / $(lua5.4 -v 2>&1 | head -1) / $(luajit -v 2>&1 | head -1) / $("$python" --version 2>&1)" >&2

# Start-up of an empty program, for reading the short benchmarks.
printf 'extends Object;\n' >"$work/gen/empty.mevok"
: >"$work/gen/empty.lua"
echo "timing start-up ..." >&2
m=$(mean_seconds "$(mevok_cmd "$work/gen/empty.mevok")")
l=$(mean_seconds "lua5.4 $(q "$work/gen/empty.lua")")
p=$(mean_seconds "$(q "$python") -c pass")
j0=- j1=-
if ((have_luajit)); then
  j0=$(mean_seconds "$(luajit_cmd -joff "$work/gen/empty.lua")")
  j1=$(mean_seconds "$(luajit_cmd "" "$work/gen/empty.lua")")
fi
row "startup (empty)" "$m" "$l" "$j0" "$j1" "$p" "$(ratio "$m" "$l")" "$(ratio "$m" "$j0")" "$(ratio "$m" "$p")" "-"

# Variants made from the programs: fib(32), whose run dwarfs the start-up,
# the hash tables at 100,000 keys alone, and ten of those in a row (each
# table freed before the next is made).
for ext in mevok lua py; do
  sed 's/fib(27)/fib(32)/' "$scripts/fib.$ext" >"$work/gen/fib32.$ext"
  for table in hash_strings hash_ints; do
    sed 's/run(5000) + run(100000)/run(100000)/' "$scripts/$table.$ext" >"$work/gen/${table}_100k.$ext"
  done
done
for table in hash_strings hash_ints; do
  sed 's/^print(run(5000) + run(100000));$/total = 0;\nfor (k = 0; k < 10; k++) total = total + run(100000);\nprint(total);/' \
    "$scripts/$table.mevok" >"$work/gen/${table}_x10.mevok"
  sed 's/^print(math.tointeger(run(5000) + run(100000)))$/local total = 0\nfor _ = 1, 10 do total = total + run(100000) end\nprint(math.tointeger(total))/' \
    "$scripts/$table.lua" >"$work/gen/${table}_x10.lua"
  sed 's/^print(run(5000) + run(100000))$/print(sum(run(100000) for _ in range(10)))/' \
    "$scripts/$table.py" >"$work/gen/${table}_x10.py"
done
program() { if [[ -f $scripts/$1.$2 ]]; then echo "$scripts/$1.$2"; else echo "$work/gen/$1.$2"; fi; }

# Programs. The target: faster than CPython, and within 2x of Lua, or at or
# below Lua's time for the call and field loops.
for name in fib fib32 fib_calls fib_locals fields array_sum string_concat string_build hash_strings hash_strings_100k \
  hash_strings_x10 hash_ints hash_ints_100k hash_ints_x10; do
  echo "timing $name ..." >&2
  mcmd=$(mevok_cmd "$(program "$name" mevok)")
  lcmd="lua5.4 $(q "$(program "$name" lua)")"
  pcmd="$(q "$python") $(q "$(program "$name" py)")"
  lout=$(run_once "$lcmd") || { echo "$name.lua failed" >&2; exit 1; }
  pout=$(run_once "$pcmd") || { echo "$name.py failed" >&2; exit 1; }
  [[ $lout == "$pout" ]] || { echo "$name: lua printed '$lout', python '$pout'" >&2; exit 1; }
  l=$(mean_seconds "$lcmd")
  p=$(mean_seconds "$pcmd")
  j0=- j1=-
  if ((have_luajit)); then
    j0cmd=$(luajit_cmd -joff "$(program "$name" lua)")
    if [[ $(run_once "$j0cmd") == "$lout" ]]; then
      j0=$(mean_seconds "$j0cmd")
      j1=$(mean_seconds "$(luajit_cmd "" "$(program "$name" lua)")")
    else
      notes+=("$name: luajit printed something else than lua5.4")
    fi
  fi
  if mout=$(run_once "$mcmd") && [[ $mout == "$lout" ]]; then
    m=$(mean_seconds "$mcmd")
    if le "$m" "$l" && { [[ $j0 == - ]] || le "$m" "$(awk -v j="$j0" 'BEGIN { print 1.2 * j }')"; }; then
      verdict=met
    else
      verdict=MISSED
    fi
    row "$name" "$m" "$l" "$j0" "$j1" "$p" "$(ratio "$m" "$l")" "$(ratio "$m" "$j0")" "$(ratio "$m" "$p")" "$verdict"
  else
    row "$name" "FAIL" "$l" "$j0" "$j1" "$p" "-" "-" "-" "MISSED"
    first=$(eval "$mcmd" 2>&1 | head -1 || true)
    notes+=("$name: mevok printed '${first}' instead of '$lout'")
  fi
done

# Compile time of a 5,000-line class: the run of a script whose class body does
# nothing, less the run of an empty script, each with its class file removed
# first so the source is really compiled; against luac -p, less luac -p of an
# empty file. The kernel's class files stay cached in both runs.
echo "timing compile ..." >&2
"$python" "$scripts/gen_compile_input.py" mevok 5000 >"$work/gen/compile5000.mevok"
"$python" "$scripts/gen_compile_input.py" lua 5000 >"$work/gen/compile5000.lua"
"$python" "$scripts/gen_compile_input.py" nested 20 >"$work/gen/nested20.mevok"
uncache="find $(q "$work/home/Temp") -name 'c127_*compile5000mevok_*' -o -name 'c127_*emptymevok_*' -o -name 'c127_*nested20mevok_*' | xargs -r rm -f"
mout=$(eval "$uncache"; run_once "$(mevok_cmd "$work/gen/compile5000.mevok")") || mout=FAIL
if [[ $mout == FAIL || -n $mout ]]; then
  row "compile 5000 lines" "FAIL" "-" "-" "-" "-" "-" "-" "-" "MISSED"
  notes+=("compile: mevok failed on the generated class (kept in $work/gen, removed on exit)")
else
  compgen -G "$work/home/Temp/c127_*compile5000mevok_*" >/dev/null ||
    notes+=("compile: no class file was stored, so removing it may not force a compile")
  me=$(mean_seconds "$(mevok_cmd "$work/gen/empty.mevok")" "$uncache")
  mc=$(mean_seconds "$(mevok_cmd "$work/gen/compile5000.mevok")" "$uncache")
  le_=$(mean_seconds "luac5.4 -p $(q "$work/gen/empty.lua")")
  lc=$(mean_seconds "luac5.4 -p $(q "$work/gen/compile5000.lua")")
  m=$(minus "$mc" "$me")
  l=$(minus "$lc" "$le_")
  r=$(ratio "$m" "$l")
  if le "$m" "$(awk -v l="$l" 'BEGIN { print 10 * l }')"; then verdict=met; else verdict=MISSED; fi
  row "compile 5000 lines" "$m" "$l" "-" "-" "-" "$r" "-" "-" "$verdict (10x luac)"
  notes+=("compile: mevok $mc s less empty $me s; luac -p $lc s less empty $le_ s")
fi

# Peak memory of the same compile: the maximum resident set of the run (with
# /usr/bin/time), beside luac -p of the Lua version; also each less the run of
# an empty file, which is what the compile itself adds.
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
if [[ -x /usr/bin/time && $mout != FAIL ]]; then
  eval "$uncache"
  pm=$(peak_kb "$mevok" --home "$work/home" --script "$work/gen/compile5000.mevok")
  eval "$uncache"
  pe=$(peak_kb "$mevok" --home "$work/home" --script "$work/gen/empty.mevok")
  pl=$(peak_kb luac5.4 -p "$work/gen/compile5000.lua")
  ple=$(peak_kb luac5.4 -p "$work/gen/empty.lua")
  r=$(ratio "$pm" "$pl")
  if le "$pm" "$(awk -v l="$pl" 'BEGIN { print 5 * l }')"; then verdict=met; else verdict=MISSED; fi
  row "compile peak KB" "$pm" "$pl" "-" "-" "-" "$r" "-" "-" "$verdict (5x luac)"
  notes+=("compile memory: mevok peak $pm KB (empty file $pe KB, so the compile adds $((pm - pe)) KB); luac -p $pl KB (empty $ple KB, adds $((pl - ple)) KB)")
else
  notes+=("compile memory: /usr/bin/time is missing, not measured")
fi

# Twenty nested calls f(f(...)) in one expression must compile well under a second.
nout=$(eval "$uncache"; run_once "$(mevok_cmd "$work/gen/nested20.mevok")") || nout=FAIL
if [[ $nout == 21 ]]; then
  mn=$(mean_seconds "$(mevok_cmd "$work/gen/nested20.mevok")" "$uncache")
  m=$(minus "$mn" "${me:-0}")
  if le "$m" 1; then verdict="met (< 1 s)"; else verdict=MISSED; fi
  row "nested 20 calls" "$m" "-" "-" "-" "-" "-" "-" "-" "$verdict"
  notes+=("nested: mevok $mn s less empty ${me:-0} s")
else
  row "nested 20 calls" "FAIL" "-" "-" "-" "-" "-" "-" "-" "MISSED"
  notes+=("nested: mevok printed '$nout' instead of 21")
fi

echo
printf '| %-20s | %9s | %9s | %9s | %9s | %9s | %6s | %6s | %6s | %s |\n' benchmark "mevok s" "lua5.4 s" \
  "lj -joff s" "luajit s" "python s" "m/lua" "m/lj-i" "m/py" target
echo "|---|--:|--:|--:|--:|--:|--:|--:|--:|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Mean wall seconds of $runs runs after a warm-up run, start-up included (first row);"
echo "the compile rows are compile times, the empty program's time subtracted."
if ((${#notes[@]})); then printf 'note: %s\n' "${notes[@]}"; fi
