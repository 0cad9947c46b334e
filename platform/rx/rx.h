#pragma once

// The reactive layer: synchronous, single-threaded, re-entrant; observers are called in subscription order.
// Headers include the parts they use; .cpp files and tests may include this header. Observable's members are
// defined with their family: operators.h, combining.h, connectable.h, timed.h.

#include "platform/rx/disposable.h"
#include "platform/rx/observable.h"
#include "platform/rx/observer.h"
#include "platform/rx/subject.h"
#include "platform/rx/time.h"

#include "platform/rx/combining.h"
#include "platform/rx/connectable.h"
#include "platform/rx/creation.h"
#include "platform/rx/operators.h"
#include "platform/rx/timed.h"
