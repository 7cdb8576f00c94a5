/*
 * Passes the component's frame update on to the scheduler's per-frame pass.
 */
#include "orvia/core/SchedulerModule.h"

#include "orvia/core/Scheduler.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(SchedulerModule)

void SchedulerModule::Update() { Scheduler::OnFrame(); }

} // namespace Orvia
