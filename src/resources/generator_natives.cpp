// The generators' natives: an object's generator attributes (Object and
// Char) and page reconstruction (Boot.generate).
#include "generator.h"
#include "compiler/snippet.h"
#include "page_reconstruction.h"
#include "resource_natives.h"
#include "runtime/convert.h"
#include "runtime/errors.h"
#include "runtime/msg.h"
#include "runtime/natives.h"
#include "runtime/valhelpers.h"

namespace mevok {

namespace {

TGenerator* GeneratorOf(const TValue& v) { return dynamic_cast<TGenerator*>(HostAs<TResource>(v)); }

// _n_setGenAttr(generator, name, value): the value kept as source text.
void NativeSetGenAttr(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  if (TGenerator* g = GeneratorOf(*NativeArg(result, 1))) g->SetInst(TextArg(result, 2), SourceText(*NativeArg(result, 3)));
}

// _changeAttr(generator, name, value): the value kept as plain text.
void NativeChangeAttr(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  TGenerator* g = GeneratorOf(*NativeArg(result, 1));
  if (!g) throw ERuntimeError(Msg("invalid generator at chattr"));
  g->SetInst(TextArg(result, 2), TextArg(result, 3));
}

void NativeGenerate(TValue*, int32_t, int32_t) { ReconstructPage(); }

}  // namespace

constexpr TNativeBinding kGeneratorObjectBindings[] = {{"_n_setGenAttr", NativeSetGenAttr}};

constexpr TNativeBinding kCharBindings[] = {{"_changeAttr", NativeChangeAttr}};

constexpr TNativeBinding kBootBindings[] = {{"generate", NativeGenerate}};

const TNativeTable kGeneratorObjectNatives = {"classes.lang.Object", kGeneratorObjectBindings};
const TNativeTable kCharNatives = {"classes.game.Char", kCharBindings};
const TNativeTable kBootNatives = {"classes.lang.Boot", kBootBindings};

}  // namespace mevok
