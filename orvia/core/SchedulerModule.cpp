#include "orvia/runtime/SchedulerModule.h"

#include "orvia/runtime/Scheduler.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(SchedulerModule)

void SchedulerModule::Update() { Scheduler::OnFrame(); }

} // namespace Orvia
