# The demo's program directory. Laid out once with the sample configuration; after
# that it is kept as the operators left it (Vave_vev.ini, the text lists, the log
# table, the sounds, the log alias), and only the two programs are replaced by the
# ones just built.
demo_data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../demo-data" && pwd)

# lay_out_demo BUILD PROGRAM FRESH: FRESH=1 removes PROGRAM and lays it out anew.
lay_out_demo() {
    local build=$1 program=$2 fresh=$3 p
    if [ "$fresh" = 1 ]; then rm -rf "$program"; fi
    mkdir -p "$program"
    # Replaced by renaming, so that a station still running keeps its own file.
    for p in station/vartel configurator/config; do
        cp "$build/$p" "$program/.$(basename "$p").new"
        mv -f "$program/.$(basename "$p").new" "$program/$(basename "$p")"
    done
    if [ -e "$program/Vave_vev.ini" ]; then
        echo "Demo program directory kept as it was: $program (scripts/demo --fresh lays it out anew)"
        return 0
    fi
    # The sounds and the user guide the build made.
    rm -rf "$program/voice"
    cp -r "$build/shipped/voice" "$program/voice"
    cp "$build/shipped/help.pdf" "$program/help.pdf"
    # The log alias points at the program directory, whose log table is events.dbf.
    "$build/tools/log-setup/log-setup" "$program" events.dbf
    # The configuration comes last: a directory holding it is laid out in full. In
    # code page 1251 with CR LF line ends, as the programs keep it.
    iconv -f UTF-8 -t CP1251 "$demo_data/Vave_vev.ini" | sed 's/$/\r/' >"$program/.Vave_vev.ini.new"
    mv "$program/.Vave_vev.ini.new" "$program/Vave_vev.ini"
    echo "Demo program directory laid out: $program"
}
