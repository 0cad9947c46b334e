#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/engine/rect_transform.h"
#include "platform/rx/observer.h"

namespace ui {

// What a description of the stream list says: the data index it stands for, where a rebuild starts and the
// height of the smallest item.
class IIndexed {
public:
    virtual ~IIndexed() = default;
    virtual std::int32_t Index() const = 0;
    virtual void SetIndex(std::int32_t index) = 0;
    virtual std::int32_t InitialStartIndex() const = 0;
    virtual float MinElementSize() const = 0;
};

template <class T>
class ICopyable {
public:
    virtual ~ICopyable() = default;
    // An independent copy.
    virtual std::shared_ptr<T> Copy() const = 0;
};

// An item of the stream list. Whether its index lies inside the data is its own affair, told to the list only
// through IsFirst and IsLast.
class IPopable {
public:
    virtual ~IPopable() = default;
    virtual std::shared_ptr<engine::RectTransform> RectTransform() const = 0;
    virtual bool IsLast() const = 0;
    virtual bool IsFirst() const = 0;
    virtual std::int32_t Index() const = 0;
    virtual void SetIndex(std::int32_t index) = 0;
};

// Supplied by the list's user: each description rebuilds the column from its start index.
template <class TDescription>
class IRefreshFromIndexStream : public virtual rx::IObservable<std::shared_ptr<TDescription>> {};
// Supplied by the list's user: shows (true) or hides (false) the container.
class IInfiniteListEnabledStream : public virtual rx::IObservable<bool> {};
// Supplied by the list's user: the minimum element size that bounds each movement step.
class IMinElementSizeStream : public virtual rx::IObservable<float> {};
// Declared for the list's user; nothing in the list reads it.
class IInitialStartIndexPositionStream : public virtual rx::IObservable<std::int32_t> {};

// The scene objects the list's user binds.
namespace stream_list_ids {
inline constexpr const char* Container = "InfiniteRxScrollList/Container";
inline constexpr const char* Mask = "InfiniteRxScrollList/Mask";
inline constexpr const char* Camera = "InfiniteRxScrollList/Camera";
inline constexpr const char* PopMaxY = "InfiniteRxScrollList/PopDetectors/MaxY";
inline constexpr const char* PopMinY = "InfiniteRxScrollList/PopDetectors/MinY";
inline constexpr const char* DepopMaxY = "InfiniteRxScrollList/DepopDetectors/MaxY";
inline constexpr const char* DepopMinY = "InfiniteRxScrollList/DepopDetectors/MinY";
}  // namespace stream_list_ids

// The geometry every part of the stream list shares: world positions, only y moves.
namespace stream_list_geometry {

// World y of the local rectangle's upper (lower) corner.
inline float TopEdge(const engine::RectTransform& rect) {
    return rect.TransformPoint(glm::vec3(rect.GetRect().Max(), 0.0f)).y;
}
inline float BottomEdge(const engine::RectTransform& rect) {
    return rect.TransformPoint(glm::vec3(rect.GetRect().Min(), 0.0f)).y;
}
// A vertical length in the object's local units, as a world direction.
inline glm::vec3 Up(const engine::Transform& transform, float length) {
    return transform.TransformDirection(glm::vec3(0.0f, length, 0.0f));
}

}  // namespace stream_list_geometry

}  // namespace ui
