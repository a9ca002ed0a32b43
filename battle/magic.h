// "魔法": the members' spells.
#pragma once

#include <cstdint>

void CastMagic(int32_t member);
