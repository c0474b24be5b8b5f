#!/usr/bin/env bash
# Renders every template fixture under tests/report/data/fixtures/ (recursively, *.fr3) to
# PDF with orvel-report and checks that the fixed texts of its title, header and footer
# bands are in the PDF's text. Prints one line per failing template, then
# fidelity_templates=N/M; exits 0 only when every template counts.
#   scripts/fidelity.sh [BUILD_DIR]      (default: build; ORVEL_REPORT overrides the tool)
# Data: X.NAME.csv beside X.fr3 is bound as the data set NAME (RPTDB, or else the first in
# sorted order, is the main one); a fixture without such files renders with no data.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tool="${ORVEL_REPORT:-$build/src/tools/orvel-report}"
fixtures="$root/tests/report/data/fixtures"

if [[ ! -x "$tool" ]]; then
  echo "fidelity.sh: no orvel-report at $tool (build the target orvel-report)" >&2
  exit 2
fi
if ! command -v pdftotext >/dev/null; then
  echo "fidelity.sh: pdftotext is missing (poppler-utils)" >&2
  exit 2
fi
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export LC_ALL=C.UTF-8

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Whitespace removed, so lines wrapped by pdftotext or by the report compare equal.
squeeze() { tr -d '[:space:]'; }

total=0
passed=0
while IFS= read -r -d '' template; do
  total=$((total + 1))
  name="${template#"$fixtures"/}"
  base="${template%.fr3}"
  # The data files of this fixture: X.NAME.csv with NAME a plain identifier.
  main=()
  others=()
  while IFS= read -r csv; do
    [[ -n "$csv" && "$csv" == "$base".* ]] || continue
    set_name="${csv#"$base".}"
    set_name="${set_name%.csv}"
    [[ "$set_name" =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] || continue
    if [[ "$set_name" == RPTDB ]]; then
      main=(--csv "RPTDB=$csv")
    else
      others+=(--csv "$set_name=$csv")
    fi
  done < <(find "$(dirname "$template")" -maxdepth 1 -type f -name '*.csv' | LC_ALL=C sort)
  data=("${main[@]}" "${others[@]}")
  if [[ ${#data[@]} -eq 0 ]]; then
    data=(--no-data)
  fi

  pdf="$work/out.pdf"
  rm -f "$pdf"
  if ! log=$("$tool" render "$template" "${data[@]}" --out "$pdf" 2>&1 >/dev/null); then
    reason=$(grep -v '^QStandardPaths:' <<<"$log" | tr '\n' ' ')
    echo "FAIL $name: orvel-report render failed: $reason"
    continue
  fi
  if ! texts=$("$tool" texts "$template" 2>"$work/texts.err"); then
    echo "FAIL $name: orvel-report texts failed: $(grep -v '^QStandardPaths:' "$work/texts.err" | tr '\n' ' ')"
    continue
  fi
  if ! pdftotext -enc UTF-8 "$pdf" "$work/out.txt" 2>"$work/pdftotext.err"; then
    echo "FAIL $name: pdftotext failed: $(tr '\n' ' ' <"$work/pdftotext.err")"
    continue
  fi
  page_text="$(squeeze <"$work/out.txt")"
  missing=()
  while IFS= read -r text; do
    [[ -n "$text" ]] || continue
    if [[ "$page_text" != *"$(squeeze <<<"$text")"* ]]; then
      missing+=("\"$text\"")
    fi
  done <<<"$texts"
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "FAIL $name: not in the PDF: ${missing[*]}"
    continue
  fi
  passed=$((passed + 1))
done < <(find "$fixtures" -type f -name '*.fr3' -print0 | LC_ALL=C sort -z)

if [[ $total -eq 0 ]]; then
  echo "fidelity.sh: no template fixtures under $fixtures" >&2
fi
echo "fidelity_templates=$passed/$total"
[[ $total -gt 0 && $passed -eq $total ]]
