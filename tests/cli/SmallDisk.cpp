#include "tests/cli/SmallDisk.h"

#include <unistd.h>

namespace qdx::testing {

ChildResult RunOnASmallDisk(const std::string& condition, const std::filesystem::path& folder,
                            const std::string& previous, const std::vector<std::string>& command,
                            const Environment& env)
{
    const std::string script = R"(
        condition=$1 folder=$2 previous=$3; shift 3
        mount -t tmpfs -o size=256k tmpfs "$folder" 2>/dev/null || exit 97
        printf 'previous' > "$folder/$previous"
        if [ "$condition" = full ]; then dd if=/dev/zero of="$folder/filler" bs=4k >/dev/null 2>&1; fi
        # Inside a user namespace only the mount, not the file system, may be made read-only.
        if [ "$condition" = read-only ]; then
            mount -o remount,ro "$folder" 2>/dev/null || mount -o remount,bind,ro "$folder" 2>/dev/null || exit 97
        fi
        "$@" >/dev/null
        echo "status $?"
        cat "$folder/$previous"; echo
        ls -A "$folder"
    )";
    const std::string unshare = FindProgram("unshare");
    if (unshare.empty()) {
        ChildResult none;
        none.status = kNoSmallDisk;
        return none;
    }
    // Only root may make a mount namespace of its own; anyone else makes it inside a user
    // namespace of their own, in which they may mount.
    std::vector<std::string> args;
    if (::geteuid() != 0) args = {"--user", "--map-root-user"};
    args.insert(args.end(), {"--mount", "sh", "-c", script, "sh", condition, folder.string(), previous});
    args.insert(args.end(), command.begin(), command.end());
    return RunChild(unshare, args, env);
}

std::string KeptAsItWas(const std::string& condition, const std::string& previous)
{
    // ls sorts by name in the C.UTF-8 locale: "filler" before the capitals.
    const std::string names =
        condition == "full" ? previous < "filler" ? previous + "\nfiller" : "filler\n" + previous : previous;
    return "status 1\nprevious\n" + names + "\n";
}

}  // namespace qdx::testing
