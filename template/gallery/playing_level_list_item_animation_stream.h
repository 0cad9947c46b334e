/*
 * Carries the signal that a level tile is animating from whoever dispatches it to whoever listens.
 * Reading and writing are separate interfaces, and one class implements both over a single
 * subject.
 */
#pragma once

#include "framework/abstract_streams.h"
#include "platform/di/injection.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"

namespace baselode {

// True when a level tile starts an animation, false when it ends one. Not replayed.
class IPlayingLevelListItemAnimationStream : public virtual rx::IObservable<bool> {};

// The writing side, kept apart so that a class given only the stream interface has no Dispatch to
// call.
class IPlayingLevelListItemAnimationSetter {
public:
    virtual ~IPlayingLevelListItemAnimationSetter() = default;
    virtual void Dispatch(bool playing) = 0;
};

class PlayingLevelListItemAnimationStream final : public framework::AbstractHotStream<bool>,
                                                  public IPlayingLevelListItemAnimationStream,
                                                  public IPlayingLevelListItemAnimationSetter {
public:
    using Contracts = di::Contracts<IPlayingLevelListItemAnimationStream, IPlayingLevelListItemAnimationSetter>;

    void Dispatch(bool playing) override { subject_.OnNext(playing); }

protected:
    // Gives the base class the same subject that Dispatch pushes into.
    rx::Observable<bool> Describe() override { return subject_.AsObservable(); }

private:
    rx::Subject<bool> subject_;
};

}  // namespace baselode
