// The one scripted fake of the host services for engine tests.
#pragma once
