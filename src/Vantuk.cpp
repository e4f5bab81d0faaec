#include "Vantuk.h"

#include "registry/TRegIniFile.h"

std::string ReadRootDataPath() {
    // The registry object lives for this lookup only; it is freed on every way out.
    const TRegIniFile registry("Software");
    return registry.ReadString("Zudoriva", "Root Data Path", "");
}

std::string NormalizeDataPath(std::string path) {
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    for (char& byte : path)
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - ('a' - 'A'));
    return path;
}
