/* The module interface: what the player hands to a native module library.
 *
 * A module library (a shared object named by a `module` element of a module's
 * resource file) exports
 *
 *     void initModule(const TModuleInterface* player);
 *
 * which the player calls once after the module's classes are compiled. The
 * table holds eight entry points in a fixed order; the first binds a native
 * function to a class's `native` declaration, the others are the value
 * helpers that natives read their arguments and write their results with.
 *
 * A native is called as entry(result, argc, 0): the result slot is also the
 * receiver slot, argument i (from 1) is ValArg(result, i). A native should do
 * nothing when argc is smaller than it needs.
 *
 * Usable from C and C++. */
#ifndef MEVOK_MODULE_INTERFACE_H
#define MEVOK_MODULE_INTERFACE_H

#include <stdint.h>

#ifdef __cplusplus
#include "runtime/value.h"
typedef mevok::TValue TModuleValue;
extern "C" {
#else

typedef struct TModuleValue TModuleValue;
#endif

typedef void (*TModuleNative)(TModuleValue* result, int32_t argc, int32_t reserved);

typedef struct TModuleInterface {
  /* Binds entry to the native declaration nativeName of the class that the
   * dotted (or short) name className resolves to; nothing happens when it is
   * not a class. */
  void (*RegisterNative)(const char* className, const char* nativeName, TModuleNative entry);
  TModuleValue* (*ValSelf)(TModuleValue* result);
  TModuleValue* (*ValArg)(TModuleValue* result, int32_t i);
  int32_t (*ValType)(const TModuleValue* v);
  int32_t (*ValToInt)(const TModuleValue* v);
  
  int32_t (*ValToText)(const TModuleValue* v, char* buffer);
  void (*ValAssign)(TModuleValue* dst, const TModuleValue* src);
  int32_t (*ValSetInt)(TModuleValue* dst, int32_t n);
} TModuleInterface;

typedef void (*TModuleInit)(const TModuleInterface* player);

#ifdef __cplusplus
}
#endif

#endif
