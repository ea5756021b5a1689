#!/bin/sh
# layers_test.sh SOURCE BUILD
# The tool and the Qt-free layer never see the program: no file of cli/ or inventory/
# includes Qt or a header of app/ or platform/ui/, and none is compiled with an include
# folder of those (read from the build's compile_commands.json). Every breach is listed.
set -eu
source=$1
build=$2
failed=0

# Headers of the window side, by name.
window_headers=$(cd "$source" && find app platform/ui -name '*.h' -exec basename {} \; | sort -u)

for file in $(cd "$source" && find cli inventory -name '*.h' -o -name '*.cpp'); do
    includes=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"]\)\([^>"]*\)[>"].*/\1\2/p' \
        "$source/$file")
    for include in $includes; do
        name=${include#?}
        case $include in
        '<Q'*)
            echo "$file includes Qt: <$name>"
            failed=1
            ;;
        '"'*)
            if printf '%s\n' "$window_headers" | grep -qx "$(basename "$name")"; then
                echo "$file includes a header of the program's window side: \"$name\""
                failed=1
            fi
            ;;
        esac
    done
done

# Each compile command of a file of cli/ or inventory/, with the folders it searches.
commands=$(awk -v src="$source" '
    /"command":/ { command = $0 }
    /"file":/ {
        if (index($0, src "/cli/") || index($0, src "/inventory/"))
            print command
    }' "$build/compile_commands.json")
if [ -z "$commands" ]; then
    echo "no compile command of cli/ or inventory/ in $build/compile_commands.json"
    failed=1
fi
for folder in "$source/app" "$source/platform/ui" "qt6"; do
    if printf '%s\n' "$commands" | grep -q -- "-I[^ ]*$folder\|-isystem [^ ]*$folder"; then
        echo "a file of cli/ or inventory/ is compiled with an include folder of $folder"
        failed=1
    fi
done

[ "$failed" -eq 0 ] && echo "the tool and the Qt-free layer see nothing of the program"
exit "$failed"
