#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/mesh.h"

namespace engine {

// A mesh file that cannot be read; File() is the path (or the name given for text read from memory).
class MeshFileError : public std::runtime_error {
public:
    MeshFileError(std::string file, const std::string& reason);
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// Sculptures are Wavefront OBJ files. Every face is cut into triangles; each distinct corner (position, normal,
// texture coordinate) becomes one mesh vertex, in the order the faces first use it, so seams and split normals
// keep their own vertices. Positions are taken as written. Normals and texture coordinates are either given by
// every corner or by none; materials, colours, lines and points are ignored. The mesh takes 16-bit indices when
// its vertices fit them, 32-bit otherwise.
class ObjMeshFile {
public:
    // The largest file read, against files that would fill the memory.
    static constexpr std::uint64_t MaxFileBytes = 256ull * 1024 * 1024;

    // Reads the file at `path`; the mesh is named after the file. MeshFileError names the file.
    static std::shared_ptr<Mesh> Read(const std::string& path);
    // Reads OBJ text; `name` names the mesh and the errors.
    static std::shared_ptr<Mesh> Parse(std::string_view text, const std::string& name);
};

}  // namespace engine
