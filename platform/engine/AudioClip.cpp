/*
 * Registers AudioClip as an engine type; its methods are inline.
 */
#include "platform/engine/AudioClip.h"

namespace Engine
{
ENGINE_REGISTER_TYPE(AudioClip)
}
