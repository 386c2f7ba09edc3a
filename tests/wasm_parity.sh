#!/usr/bin/env bash
# The WebAssembly core's dump against kazumiru-check --dump, byte for byte, on the same files:
# the native load prepares each file's lines, the core typesets and dumps them under node.
# wasm_parity.sh CHECK LOADED_LINES NODE DUMP_JS CORE_JS TABLE_PAIRS WORK_DIR FILE...
set -euo pipefail
check=$1 loaded_lines=$2 node=$3 dump_js=$4 core_js=$5 table_pairs=$6 work=$7
shift 7
rm -rf "$work"
mkdir -p "$work"

# The typesetter table's pairs, a hundred to a file as a problem file holds them.
split -l 200 -d --additional-suffix=.txt "$table_pairs" "$work/table_"
[ -s "$work/table_00.txt" ] || { echo "no pairs in $table_pairs" >&2; exit 1; }
files=("$@" "$work"/table_*.txt)

prepared=()
: >"$work/native.jsonl"
for i in "${!files[@]}"; do
    file=${files[$i]}
    status=0
    "$check" --dump "$file" >"$work/one.jsonl" 2>/dev/null || status=$?
    # 1: the file has errors, which a dump still shows.
    [ "$status" -le 1 ] || { echo "kazumiru-check --dump $file: exit status $status" >&2; exit 1; }
    [ -s "$work/one.jsonl" ] || { echo "$file: no pairs dumped" >&2; exit 1; }
    cat "$work/one.jsonl" >>"$work/native.jsonl"
    "$loaded_lines" "$file" >"$work/prepared_$i.txt"
    prepared+=("$work/prepared_$i.txt")
done

"$node" "$dump_js" "$core_js" "${prepared[@]}" >"$work/wasm.jsonl"
if ! cmp -s "$work/native.jsonl" "$work/wasm.jsonl"; then
    echo "the WebAssembly dump differs from kazumiru-check --dump (< native, > wasm):" >&2
    diff "$work/native.jsonl" "$work/wasm.jsonl" | head -n 20 >&2
    exit 1
fi
echo "same dump of ${#files[@]} files, $(wc -l <"$work/native.jsonl") pairs"
