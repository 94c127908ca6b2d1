/*
 * Answers each MaterialX request with false or null and a message that ends in one shared text; no
 * file is read, and the scene passed to Load stays as it was.
 */
#include "app/materialx/VelMtlxAbsent.h"

namespace {
const char* const Absent = "this velrma was built without MaterialX support (VEL_MATERIALX=OFF)";
} // namespace

bool VelMtlxLibrary::LoadFolders(const std::vector<std::string>& folders, std::string& message) {
    // Of several folders the first is named: "a" and "b" give "a: cannot read ...", an empty list
    // no prefix.
    message = (folders.empty() ? std::string() : folders.front() + ": ") +
              "cannot read MaterialX libraries: " + Absent;
    return false;
}

std::unique_ptr<VelMtlxDocument> VelMtlxDocument::Load(const std::string& path,
                                                       const VelMtlxLibrary&,
                                                       std::unique_ptr<VelRmaScene>&,
                                                       std::string& message) {
    message = path + ": cannot read a MaterialX document: " + Absent;
    return nullptr;
}

bool VelMtlxDocument::Save(const std::string& path, std::string& message) {
    message = path + ": cannot be saved: " + Absent;
    return false;
}
