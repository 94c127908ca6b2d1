// Export macro of the platform library (libVelHost). Every public class and function of the
// platform layer carries VEL_HOST_API, so that the same sources can build a Windows DLL.
#pragma once

#if defined(_WIN32)
#if defined(VEL_HOST_BUILD)
#define VEL_HOST_API __declspec(dllexport)
#else
#define VEL_HOST_API __declspec(dllimport)
#endif
#else
#define VEL_HOST_API __attribute__((visibility("default")))
#endif
