/*
 * Turns Wavefront OBJ text into an engine mesh. Read checks the size, loads the bytes and hands
 * them to Parse, which lets tinyobj cut the faces into triangles and then walks the face corners,
 * merging equal index triples through a map. Vertices, normals and texture coordinates grow in
 * step, so one index addresses all three. Bad input is refused with a MeshFileError, and the mesh
 * is created only after the checks have passed.
 */
#include "platform/engine/obj_mesh_file.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <tiny_obj_loader.h>

namespace engine {

namespace {

// Strips line ends and spaces from the end only; a text made of nothing else comes back empty,
// which Parse uses to choose its shorter message.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

bool Finite(float x) {
    return std::isfinite(x);
}

// One entry of an attribute list, checked against the list's length.
template <std::size_t N>
bool Entry(const std::vector<tinyobj::real_t>& list, int index, float (&out)[N]) {
    // The index is widened to 64 bits before the multiplication, so a large one cannot overflow an
    // int. With N = 3 and 9 stored values, index 2 needs 6 + 3 = 9 and passes, while index 3 needs
    // 12 and is refused.
    if (index < 0 || static_cast<std::uint64_t>(index) * N + N > list.size())
        return false;
    for (std::size_t c = 0; c < N; ++c)
        out[c] = static_cast<float>(list[static_cast<std::size_t>(index) * N + c]);
    return true;
}

}  // namespace

// The base class is initialised before file_, so the message is formatted while file still holds
// its text, and the move comes after.
MeshFileError::MeshFileError(std::string file, const std::string& reason)
    : std::runtime_error(fmt::format("Mesh file \"{}\": {}", file, reason)), file_(std::move(file)) {}

std::shared_ptr<Mesh> ObjMeshFile::Read(const std::string& path) {
    std::error_code error;
    // The error_code form does not throw for a missing file, so the caller gets a MeshFileError
    // with the path and not a filesystem_error.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw MeshFileError(path, "cannot be opened: " + error.message());
    // Tested before the buffer is allocated. A file of exactly MaxFileBytes is still read.
    if (size > MaxFileBytes)
        throw MeshFileError(
            path, fmt::format("is {} bytes long, more than the {} bytes a mesh file may have", size, MaxFileBytes));
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw MeshFileError(path, fmt::format("cannot be opened: {}", std::strerror(errno)));
    std::string text(static_cast<std::size_t>(size), '\0');
    stream.read(text.data(), static_cast<std::streamsize>(size));
    // A file that shrank after its size was taken yields fewer bytes and is refused; bytes
    // appended since then are not read.
    if (stream.gcount() != static_cast<std::streamsize>(size))
        throw MeshFileError(path, "cannot be read to its end");
    auto mesh = Parse(text, path);
    // Parse received the whole path so that its errors name the file. The mesh keeps only the
    // stem: "Sculptures/quad.obj" gives "quad".
    mesh->SetName(std::filesystem::path(path).stem().string());
    return mesh;
}

std::shared_ptr<Mesh> ObjMeshFile::Parse(std::string_view text, const std::string& name) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(std::string(text), std::string(), config) || !reader.Valid()) {
        const std::string reason = Trimmed(reader.Error());
        throw MeshFileError(name, reason.empty() ? "is not a valid OBJ file" : "is not a valid OBJ file: " + reason);
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();

    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<std::int32_t> triangles;
    // Maps the three indices of a corner to the mesh vertex made for them. The key holds indices,
    // not values, so a position listed twice in the file gives two vertices even if the numbers
    // are equal.
    std::map<std::tuple<int, int, int>, std::int32_t> corners;
    // These count corners over all shapes, repeats included, so that the totals can be compared
    // after the loop.
    std::int64_t cornersSeen = 0;
    std::int64_t cornersWithNormal = 0;
    std::int64_t cornersWithUv = 0;

    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const tinyobj::mesh_t& faces = shape.mesh;
        // Start of the current face's corners in the shape's flat index list; it moves on by the
        // face's corner count.
        std::size_t next = 0;
        for (std::size_t f = 0; f < faces.num_face_vertices.size(); ++f) {
            const std::size_t count = faces.num_face_vertices[f];
            if (count != 3)
                throw MeshFileError(name, fmt::format("face {} of \"{}\" has {} corners and cannot be cut into "
                                                      "triangles",
                                                      f + 1, shape.name, count));
            if (next + count > faces.indices.size())
                throw MeshFileError(name, fmt::format("face {} of \"{}\" lacks its corners", f + 1, shape.name));
            for (std::size_t c = 0; c < count; ++c) {
                const tinyobj::index_t& index = faces.indices[next + c];
                const auto key = std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
                ++cornersSeen;
                // tinyobj marks an attribute that a corner does not give with the index -1.
                cornersWithNormal += index.normal_index >= 0 ? 1 : 0;
                cornersWithUv += index.texcoord_index >= 0 ? 1 : 0;
                auto found = corners.find(key);
                // Only the first use of a triple is checked and copied, since a repeated one
                // carries the same, already accepted indices.
                if (found == corners.end()) {
                    float p[3];
                    // tinyobj's indices start at 0 and those of OBJ text at 1, hence the + 1 in
                    // the messages: a face naming position 9 arrives as index 8 and is reported as
                    // 9.
                    if (!Entry(attrib.vertices, index.vertex_index, p))
                        throw MeshFileError(name, fmt::format("face {} of \"{}\" names position {}, which the file "
                                                              "does not have",
                                                              f + 1, shape.name, index.vertex_index + 1));
                    if (!Finite(p[0]) || !Finite(p[1]) || !Finite(p[2]))
                        throw MeshFileError(name,
                                            fmt::format("position {} is not a finite number", index.vertex_index + 1));
                    // A corner without a normal still adds a zero one, to keep the arrays equally
                    // long. These fillers never reach the mesh, because normals are handed over
                    // only if every corner gave one. Texture coordinates work the same way.
                    glm::vec3 normal(0.0f);
                    if (index.normal_index >= 0) {
                        float n[3];
                        if (!Entry(attrib.normals, index.normal_index, n))
                            throw MeshFileError(name, fmt::format("face {} of \"{}\" names normal {}, which the "
                                                                  "file does not have",
                                                                  f + 1, shape.name, index.normal_index + 1));
                        if (!Finite(n[0]) || !Finite(n[1]) || !Finite(n[2]))
                            throw MeshFileError(
                                name, fmt::format("normal {} is not a finite number", index.normal_index + 1));
                        normal = glm::vec3(n[0], n[1], n[2]);
                    }
                    glm::vec2 texcoord(0.0f);
                    if (index.texcoord_index >= 0) {
                        float t[2];
                        if (!Entry(attrib.texcoords, index.texcoord_index, t))
                            throw MeshFileError(name, fmt::format("face {} of \"{}\" names texture coordinate {}, "
                                                                  "which the file does not have",
                                                                  f + 1, shape.name, index.texcoord_index + 1));
                        if (!Finite(t[0]) || !Finite(t[1]))
                            throw MeshFileError(name, fmt::format("texture coordinate {} is not a finite number",
                                                                  index.texcoord_index + 1));
                        texcoord = glm::vec2(t[0], t[1]);
                    }
                    // The current size becomes the new vertex's index, so it must fit a signed
                    // 32-bit integer before the cast, and it must be read before the vertex is
                    // pushed.
                    if (vertices.size() >= static_cast<std::size_t>(INT32_MAX))
                        throw MeshFileError(name, "has more vertices than a mesh can hold");
                    found = corners.emplace(key, static_cast<std::int32_t>(vertices.size())).first;
                    vertices.push_back(glm::vec3(p[0], p[1], p[2]));
                    normals.push_back(normal);
                    uv.push_back(texcoord);
                }
                triangles.push_back(found->second);
            }
            next += count;
        }
    }

    // Text without face lines, empty text included, parses without an error and is refused here.
    if (triangles.empty())
        throw MeshFileError(name, "holds no faces");
    // Zero means that no corner gives the attribute, which is allowed. One triangle with normals
    // on 2 of its 3 corners is refused.
    if (cornersWithNormal != 0 && cornersWithNormal != cornersSeen)
        throw MeshFileError(name, "gives normals on some face corners and not on others");
    if (cornersWithUv != 0 && cornersWithUv != cornersSeen)
        throw MeshFileError(name, "gives texture coordinates on some face corners and not on others");

    auto mesh = std::make_shared<Mesh>(name);
    // The choice depends on the merged vertices and not on the corners, so a large mesh that
    // shares many corners can keep 16-bit indices.
    mesh->SetIndexFormat(static_cast<std::int64_t>(vertices.size()) <= Mesh::MaxVerticesUInt16 ? IndexFormat::UInt16
                                                                                               : IndexFormat::UInt32);
    mesh->SetVertices(vertices);
    if (cornersWithNormal != 0)
        mesh->SetNormals(normals);
    if (cornersWithUv != 0)
        mesh->SetUv(uv);
    mesh->SetTriangles(triangles);
    return mesh;
}

}  // namespace engine
