#!/bin/bash
# Times zeltrakfilter on realistic pages against the JBIG floor: pbmtojbg with
# the filter's encoder settings on the filter's own planes, two at a time.
#   filter_bench.sh [WORKDIR]        (default /tmp/zeltrak-bench)
# Environment: ZELTRAK_BUILD  build directory configured with -DZELTRAK_TEST_ROOT=ON
#                             (default: the build tree this copy lives in)
#              BENCH_RUNS     timed repetitions per case, median reported (default 5)
#              BENCH_PAGES    contents of the A4 600 dpi one-page cases, gray and
#                             colour each (default "photo text vector mixed")
#              BENCH_NICE     niceness of both sides (default -10 as root, else
#                             unchanged), so other work on the machine disturbs
#                             the pairs less
#              BENCH_EXTRA    1 adds the A4 1200 dpi gray page and the 10-page
#                             colour job (default 0)
#              BENCH_TOOLS    where jbig_bench and silent_side_channel are
#                             (default: ZELTRAK_BUILD/bench); without them the
#                             per-plane encoder table and the status-query
#                             runs are left out
# A measurement, not a test: it exits 0 whether the targets are met or not,
# and non-zero only when it cannot measure at all.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=${1:-/tmp/zeltrak-bench}
runs=${BENCH_RUNS:-5}
read -r -a kinds <<< "${BENCH_PAGES:-photo text vector mixed}"
extra=${BENCH_EXTRA:-0}
if [ "$(id -u)" = 0 ]; then nice_level=${BENCH_NICE:--10}; else nice_level=${BENCH_NICE:-0}; fi
content=$here/content/pages.ps

die() { echo "filter_bench: $*" >&2; exit 2; }

if [ -n "${ZELTRAK_BUILD:-}" ]; then
    build=$(cd "$ZELTRAK_BUILD" && pwd)
elif [ -x "$here/../filter/zeltrakfilter" ]; then
    build=$(cd "$here/.." && pwd)
else
    die "no build found next to $here; set ZELTRAK_BUILD to a build directory"
fi

filter=$build/filter/zeltrakfilter
tools=${BENCH_TOOLS:-$build/bench}
jbig_bench=$tools/jbig_bench
silent=$tools/silent_side_channel
engine=$build/engine/libzeltrakcl.so
jobdump=$build/sim/jobstream/zeltrak-jobdump
ppd_color=$build/ppd/tessaly-vireo-pc520dn.ppd
for f in "$filter" "$engine" "$jobdump" "$ppd_color" "$content"; do
    [ -e "$f" ] || die "missing $f (build the targets zeltrakfilter zeltrakcl zeltrak-jobdump ppds)"
done
for t in gs cupsfilter pbmtojbg /usr/bin/time sha256sum; do
    command -v "$t" >/dev/null || die "$t is not installed"
done
for k in "${kinds[@]}"; do
    case $k in mixed|photo|text|vector) ;; *) die "BENCH_PAGES takes mixed, photo, text and vector" ;; esac
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS must be a positive number"
grep -q '^ZELTRAK_TEST_ROOT:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
    die "$build is not configured with -DZELTRAK_TEST_ROOT=ON"
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")
[ "$build_type" = Release ] || echo "filter_bench: warning: build type is '${build_type:-none}', not Release" >&2

# The JBIG settings of the filter: one sequential layer, order 0,
# options 0x340 (LRLTWO, DELAY_AT, SDRST), 128-line stripes, no AT moves.
jbig_floor=(pbmtojbg -q -o 0 -p 64 -c -r -s 128 -m 0)

mkdir -p "$work"/{pdf,raster,out,planes,floor,root/usr/lib,root/tmp}
ln -sf "$engine" "$work/root/usr/lib/libzeltrakcl.so"

# Content
# Cases: name, page program, raster options (also the filter's options).
job10="1 photopage showpage 2 textpage showpage 3 vectorpage showpage
4 mixedpage showpage 5 textpage showpage 6 photopage showpage
7 vectorpage showpage 8 textpage showpage 9 mixedpage showpage
10 textpage showpage"
declare -A program options label pages file kindof geometry_want
cases=()
for k in "${kinds[@]}"; do
    cases+=(color600-$k gray600-$k)
    program[color600-$k]="7 ${k}page showpage"; options[color600-$k]="ColorModel=RGB"
    program[gray600-$k]="7 ${k}page showpage";  options[gray600-$k]="ColorModel=Gray"
    label[color600-$k]="A4 600dpi colour ($k)";  label[gray600-$k]="A4 600dpi gray ($k)"
    kindof[color600-$k]=colour kindof[gray600-$k]=gray
    geometry_want[color600-$k]="24 600" geometry_want[gray600-$k]="8 600"
done
if [ "$extra" = 1 ]; then
    cases+=(gray1200 job10)
    program[gray1200]="7 mixedpage showpage";  options[gray1200]="ColorModel=Gray DrvResolution=1200dpi"
    program[job10]=$job10;                     options[job10]="ColorModel=RGB"
    label[gray1200]="A4 1200dpi gray (mixed)"; label[job10]="10-page colour job"
    kindof[gray1200]=extra kindof[job10]=extra
    geometry_want[gray1200]="8 1200" geometry_want[job10]="24 600"
fi
for c in "${cases[@]}"; do
    pages[$c]=1 file[$c]=$c
done
pages[job10]=10

# Rasters are made once and kept: only the filter is timed, not gstoraster.
# A stamp of everything that shapes a raster decides whether it is current.
make_raster() {
    local name=$1 ras=$work/raster/${file[$1]}.ras pdf=$work/pdf/${file[$1]}.pdf
    local stamp
    stamp=$( { sha256sum < "$content"; echo "${program[$name]}"; echo "${options[$name]}";
               sha256sum < "$ppd_color"; gs --version; } | sha256sum | cut -c1-64)
    if [ -s "$ras" ] && [ "$(cat "$ras.stamp" 2>/dev/null)" = "$stamp" ]; then
        return 0
    fi
    echo "making $name raster ..." >&2
    { cat "$content"; echo "${program[$name]}"; } |
        SOURCE_DATE_EPOCH=1700000000 gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite \
            -sPAPERSIZE=a4 -dFIXEDMEDIA -sOutputFile="$pdf" - ||
        die "ghostscript could not make $pdf"
    local o args=()
    for o in ${options[$name]}; do args+=(-o "$o"); done
    cupsfilter -p "$ppd_color" -m application/vnd.cups-raster "${args[@]}" "$pdf" \
        > "$ras.part" 2> "$work/raster/${file[$name]}.log" ||
        die "cupsfilter failed for $name (see $work/raster/${file[$name]}.log)"
    mv "$ras.part" "$ras"
    echo "$stamp" > "$ras.stamp"
}

# First page header of a CUPS raster (v3, native byte order):
# width height bits-per-colour bits-per-pixel colour-space x-resolution
raster_header() {
    local fields res
    # cupsWidth, cupsHeight, cupsMediaType, cupsBitsPerColor, cupsBitsPerPixel,
    # cupsBytesPerLine, cupsColorOrder, cupsColorSpace; then HWResolution[0]
    fields=$(od -An -t u4 -j $((4 + 256 + 4 * 29)) -N 32 "$1")
    res=$(od -An -t u4 -j $((4 + 256 + 4 * 5)) -N 4 "$1")
    set -- $fields
    echo "$1 $2 $4 $5 $8 $res"
}

check_raster() {
    local name=$1 want_bpp=$2 want_res=$3 h
    h=($(raster_header "$work/raster/${file[$name]}.ras"))
    [ "${h[3]}" = "$want_bpp" ] && [ "${h[5]}" = "$want_res" ] ||
        die "$name raster is ${h[0]}x${h[1]} ${h[3]}-bit ${h[5]} dpi, expected ${want_bpp}-bit ${want_res} dpi"
    echo "${h[0]}x${h[1]} ${h[3]}-bit ${h[5]}dpi"
}

# Timing
# Each timed command leaves "wall user sys maxrss_kb" in the file named first.
# The wall time is taken to the microsecond here (GNU time gives
# hundredths, coarse for a gray page); cpu and memory come from GNU time.
timed() {
    local tf=$1 t0 t1 rc=0; shift
    t0=$EPOCHREALTIME
    nice -n "$nice_level" /usr/bin/time -f '%e %U %S %M' -o "$tf" "$@" || rc=$?
    t1=$EPOCHREALTIME
    [ "$rc" = 0 ] || return "$rc"
    local last
    last=$(tail -n 1 "$tf")
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') ${last#* }" >> "$tf"
}

run_filter() {   # name timefile [wrapper...] -> job stream in out/NAME.bin
    local name=$1 tf=$2
    shift 2
    timed "$tf" "$@" env ZELTRAK_ROOT="$work/root" TMPDIR="$work/root/tmp" PPD="$ppd_color" \
        DEVICE_URI=socket://127.0.0.1:9100 SOFTWARE=CUPS/2.4.2 \
        "$filter" 1 bench "$name" 1 "${options[$name]}" "$work/raster/${file[$name]}.ras" \
        > "$work/out/$name.bin" 2> "$work/out/$name.err" ||
        die "zeltrakfilter failed on $name (see $work/out/$name.err)"
}

# The floor: every page's planes through pbmtojbg, two at a time; the page
# walls add up, the CPU times add up, the memory is the largest process.
run_floor() {    # name -> "wall cpu maxrss_kb"
    local name=$1 p
    local tf=$work/floor/$name.time
    local wall=0 cpu=0 rss=0 t
    for ((p = 1; p <= pages[$name]; p++)); do
        timed "$tf" sh -c 'd=$1 p=$2; shift 2; ls "$d"/page"$p"-*.pbm | xargs -P2 -I{} "$@" {} {}.jbg' \
            floor "$work/planes/$name" "$p" "${jbig_floor[@]}" > /dev/null 2>&1 ||
            die "pbmtojbg failed on $name page $p"
        t=($(tail -n 1 "$tf"))
        wall=$(sum "$wall" "${t[0]}")
        cpu=$(sum "$cpu" "${t[1]}" "${t[2]}")
        [ "${t[3]}" -gt "$rss" ] && rss=${t[3]}
    done
    echo "$wall $cpu $rss"
}

sum() { printf '%s\n' "$@" | awk '{ s += $1 } END { print s + 0 }'; }

median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# pbmtojbg must produce what the filter produced, or the floor measures
# other work: compare the compressed size of every plane.
check_floor_sizes() {
    local name=$1 line p plane len f bad=0
    while read -r line; do
        p=$(sed -n 's/^page \([0-9]*\):.*/\1/p' <<<"$line")
        for plane in $(grep -o '[KCMY]=[0-9]*' <<<"$line"); do
            len=${plane#*=}
            f=$work/planes/$name/page$p-${plane%%=*}.pbm.jbg
            [ "$(stat -c %s "$f" 2>/dev/null)" = "$len" ] || bad=$((bad + 1))
        done
    done < <(grep '^page [0-9]*:' "$work/out/$name.dump")
    echo $bad
}

# Main
for c in "${cases[@]}"; do make_raster "$c"; done
declare -A geometry
for c in "${cases[@]}"; do geometry[$c]=$(check_raster "$c" ${geometry_want[$c]}); done

echo "zeltrak filter benchmark: $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "build:   $build ($build_type)"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v l="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN { exit !(l >= 1) }' &&
    echo "WARNING: the machine is busy; wall times and their ratios will wander"
echo "niceness of both sides: $nice_level"
echo "runs per case: $runs (median reported; one untimed warm-up run first)"
echo

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

declare -A res
declare -A paired=([gray]="" [colour]="" [extra]="")
echo -e "case\trun\tfilter_wall\tfilter_cpu\tfilter_rss_kb\tfloor_wall\tfloor_cpu\tfloor_rss_kb" > "$work/runs.tsv"
for c in "${cases[@]}"; do
    echo "measuring ${label[$c]} [${geometry[$c]}] ..." >&2
    # Warm-up run: fills the page cache and gives the planes for the floor.
    run_filter "$c" "$work/out/$c.time"
    rm -rf "$work/planes/$c"; mkdir -p "$work/planes/$c"
    "$jobdump" --planes "$work/planes/$c" "$work/out/$c.bin" > "$work/out/$c.dump" 2>&1 ||
        die "zeltrak-jobdump rejects the $c job stream (see $work/out/$c.dump)"
    got=$(grep -c '^page [0-9]*:' "$work/out/$c.dump" || true)
    [ "$got" = "${pages[$c]}" ] || die "$c: the filter wrote $got pages, expected ${pages[$c]}"
    fw=() fc=() fm=() lw=() lc=() lm=() pr=()
    for ((r = 1; r <= runs; r++)); do
        # Alternate which side goes first, so a burst of load elsewhere on
        # the machine does not always land on the same side.
        ((r % 2)) || { t=($(run_floor "$c")); lw+=("${t[0]}") lc+=("${t[1]}") lm+=("${t[2]}"); }
        run_filter "$c" "$work/out/$c.time"
        t=($(tail -n 1 "$work/out/$c.time"))
        fw+=("${t[0]}") fc+=("$(sum "${t[1]}" "${t[2]}")") fm+=("${t[3]}")
        ((r % 2 == 0)) || { t=($(run_floor "$c")); lw+=("${t[0]}") lc+=("${t[1]}") lm+=("${t[2]}"); }
        pr+=("$(ratio "${fw[-1]}" "${lw[-1]}")")
        paired[${kindof[$c]}]+=" ${pr[-1]}"
        echo -e "$c\t$r\t${fw[-1]}\t${fc[-1]}\t${fm[-1]}\t${lw[-1]}\t${lc[-1]}\t${lm[-1]}" >> "$work/runs.tsv"
    done
    res[$c.pr]=$(median "${pr[@]}")
    res[$c.fw]=$(median "${fw[@]}") res[$c.fc]=$(median "${fc[@]}") res[$c.fm]=$(median "${fm[@]}")
    res[$c.lw]=$(median "${lw[@]}") res[$c.lc]=$(median "${lc[@]}") res[$c.lm]=$(median "${lm[@]}")
    res[$c.fmin]=$(printf '%s\n' "${fw[@]}" | sort -g | head -n 1)
    res[$c.fmax]=$(printf '%s\n' "${fw[@]}" | sort -g | tail -n 1)
    res[$c.lmin]=$(printf '%s\n' "${lw[@]}" | sort -g | head -n 1)
    res[$c.lmax]=$(printf '%s\n' "${lw[@]}" | sort -g | tail -n 1)
    res[$c.bad]=$(check_floor_sizes "$c")
    res[$c.planes]=$(ls "$work/planes/$c" | grep -c '\.pbm$' || true)
    res[$c.size]=$(stat -c %s "$work/out/$c.bin")
done

# wall: the median over the runs of each run's filter wall / floor wall (the
# two sides of a pair run back to back, so load from elsewhere hits both
# alike); cpu: median filter cpu / median floor cpu.
printf '%-26s | %-27s | %-27s | %-13s\n' "" "zeltrakfilter" "floor: pbmtojbg -P2" "filter/floor"
printf '%-26s | %8s %8s %9s | %8s %8s %9s | %6s %6s\n' \
    case "wall s" "cpu s" "rss MiB" "wall s" "cpu s" "rss MiB" wall cpu
printf '%.0s-' {1..100}; echo
for c in "${cases[@]}"; do
    printf '%-26s | %8.3f %8.2f %9s | %8.3f %8.2f %9s | %6s %6s\n' "${label[$c]}" \
        "${res[$c.fw]}" "${res[$c.fc]}" "$(mib "${res[$c.fm]}")" \
        "${res[$c.lw]}" "${res[$c.lc]}" "$(mib "${res[$c.lm]}")" \
        "${res[$c.pr]}" "$(ratio "${res[$c.fc]}" "${res[$c.lc]}")"
done
echo
# Under load from elsewhere the fastest run is the better estimate of the
# uncontended cost; a wide spread says the medians above are noise.
echo "wall time spread over the $runs runs (s):"
printf '  %-26s %14s %14s %12s\n' "" "filter min-max" "floor min-max" "ratio of min"
for c in "${cases[@]}"; do
    printf '  %-26s %6.3f-%-7.3f %6.3f-%-7.3f %12s\n' "${label[$c]}" \
        "${res[$c.fmin]}" "${res[$c.fmax]}" "${res[$c.lmin]}" "${res[$c.lmax]}" \
        "$(ratio "${res[$c.fmin]}" "${res[$c.lmin]}")"
done
echo
for c in "${cases[@]}"; do
    if [ "${res[$c.bad]}" != 0 ]; then
        echo "WARNING: $c: ${res[$c.bad]} plane(s) where pbmtojbg's stream size differs from the filter's"
    else
        echo "floor check $c: pbmtojbg gives the filter's stream size on all ${res[$c.planes]} planes"
    fi
done
echo

verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v + 0 <= lim + 0) ? "PASS" : "MISS" }'; }
# The targets take every paired run of every page of a kind together.
r1=$(printf '%.3f' "$(median ${paired[colour]})")
r2=$(printf '%.3f' "$(median ${paired[gray]})")
m1=0
for c in "${cases[@]}"; do
    [ "${kindof[$c]}" = colour ] || continue
    m=$(mib "${res[$c.fm]}")
    awk -v a="$m" -v b="$m1" 'BEGIN { exit !(a > b) }' && m1=$m
done
n_colour=$(wc -w <<< "${paired[colour]}") n_gray=$(wc -w <<< "${paired[gray]}")
echo "targets (median of the paired runs over pages ${kinds[*]}):"
printf '  %-52s %8s  %s\n' "A4 600dpi colour: filter wall / floor <= 0.35x ($n_colour runs)" "${r1}x" "$(verdict "$r1" 0.35)"
printf '  %-52s %8s  %s\n' "A4 600dpi gray:   filter wall / floor <= 0.35x ($n_gray runs)" "${r2}x" "$(verdict "$r2" 0.35)"
printf '  %-52s %8s  %s\n' "A4 600dpi colour: filter peak memory < 64 MiB" "$m1" \
    "$(awk -v m="$m1" 'BEGIN { print (m < 64) ? "PASS" : "MISS" }')"
echo

# The JBIG encoders alone, one thread, on the filter's own planes (page 1 of
# every case): the own encoder against JBIG-KIT's, with the byte check.
if [ -x "$jbig_bench" ]; then
    echo "JBIG encoders on the filter's planes (one thread, best of 3):"
    planes=()
    for c in "${cases[@]}"; do planes+=("$work/planes/$c"/page1-*.pbm); done
    "$jbig_bench" --reps 3 "${planes[@]}" | sed 's/^/  /' || echo "  WARNING: the encoders' streams differ"
    echo
fi

# The status query on a socket queue whose printer never answers (the
# side channel's 1 s time-out): the first colour case (the 10-page job with
# BENCH_EXTRA=1) with that side channel against the runs above without one.
if [ -x "$silent" ]; then
    sq=""
    for c in "${cases[@]}"; do [ "${kindof[$c]}" = colour ] && { sq=$c; break; }; done
    [ "$extra" = 1 ] && sq=job10
    if [ -n "$sq" ]; then
        sw=()
        for ((r = 1; r <= runs; r++)); do
            run_filter "$sq" "$work/out/$sq.silent.time" "$silent"
            t=($(tail -n 1 "$work/out/$sq.silent.time"))
            sw+=("${t[0]}")
        done
        silent_wall=$(median "${sw[@]}")
        echo "status query, socket queue whose printer does not answer (${label[$sq]}, ${pages[$sq]} page(s)):"
        printf '  %-40s %8.3f s\n' "filter wall, no side channel" "${res[$sq.fw]}"
        printf '  %-40s %8.3f s\n' "filter wall, silent side channel" "$silent_wall"
        printf '  %-40s %8.3f s\n' "cost of the status query" \
            "$(awk -v a="$silent_wall" -v b="${res[$sq.fw]}" 'BEGIN { print a - b }')"
        echo
    fi
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)   (wall times are only comparable on an idle machine)"
echo "per-run figures: $work/runs.tsv"
exit 0
