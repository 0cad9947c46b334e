#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "carving/sculpt_mesh_state.h"
#include "platform/engine/mesh.h"

namespace carving::testing {

// The mesh state as the level start leaves it after reading `mesh`: missing normals and colours become zeros,
// the second channel is all (0, 0).
SculptMeshState ReadSculpture(const std::shared_ptr<engine::Mesh>& mesh);

// A mesh from positions, normals (may be empty) and triangles, with 32-bit indices.
std::shared_ptr<engine::Mesh> MakeMesh(std::vector<glm::vec3> vertices, std::vector<glm::vec3> normals,
                                       std::vector<std::int32_t> triangles);

// A sphere with a seam column and pole rows of duplicated positions, radial normals.
std::shared_ptr<engine::Mesh> SeamedSphere(glm::vec3 centre, float radius, int columns, int rows);
// A box with one vertex per face corner (split normals: three vertices per corner position).
std::shared_ptr<engine::Mesh> FlatBox(glm::vec3 lo, glm::vec3 hi);
// Points scattered through the block with unit-ish random normals; some positions repeat exactly and some sit
// a hair (1e-6) apart. No triangles.
std::shared_ptr<engine::Mesh> ScatteredPoints(std::uint32_t seed, int count);
// Joins meshes into one, offsetting the triangle indices.
std::shared_ptr<engine::Mesh> Join(std::span<const std::shared_ptr<engine::Mesh>> meshes);

// Compares float data bit for bit (NaN included) and names the first entry that differs.
::testing::AssertionResult SameBits(std::span<const glm::vec3> expected, std::span<const glm::vec3> actual);

}  // namespace carving::testing
