/*
 * Checks that starts and stops of the font engine are counted: the FreeType library exists from
 * the first start until the stop that brings the count back to zero. One test drives the count
 * directly, the other through module references. Both rely on a count of zero when they begin and
 * give every start back before they end.
 */
#include <gtest/gtest.h>

#include "core/ZString.h"
#include "graphics/ZFontEngine.h"
#include "system/ZModule.h"
#include "system/ZModuleRegistry.h"

namespace font_engine_test {

namespace {

TEST(ZFontEngineTest, OnlyTheStopMatchingTheFirstStartShutsFreeTypeDown) {
  ASSERT_EQ(ZFontEngine::StartCount(), 0);
  EXPECT_FALSE(ZFontEngine::IsReady());

  ZFontEngine::InitEngine();
  ASSERT_TRUE(ZFontEngine::IsReady());
  FT_LibraryRec_* library = ZFontEngine::Library();
  EXPECT_NE(library, nullptr);
  ZFontEngine::InitEngine();
  EXPECT_EQ(ZFontEngine::Library(), library);  // later starts only count
  EXPECT_EQ(ZFontEngine::StartCount(), 2);

  ZFontEngine::DoneEngine();
  EXPECT_TRUE(ZFontEngine::IsReady());
  ZFontEngine::DoneEngine();
  EXPECT_FALSE(ZFontEngine::IsReady());
  EXPECT_EQ(ZFontEngine::Library(), nullptr);

  // A stop without a start changes nothing; the next start begins anew.
  ZFontEngine::DoneEngine();
  EXPECT_EQ(ZFontEngine::StartCount(), 0);
  ZFontEngine::InitEngine();
  EXPECT_TRUE(ZFontEngine::IsReady());
  ZFontEngine::DoneEngine();
  EXPECT_FALSE(ZFontEngine::IsReady());
}

TEST(ZFontEngineTest, ModulesStartTheEngineAndTheLastOneStopsIt) {
  ZModule* first = ZModuleAcquireReference(ZString("Solmerion"));
  EXPECT_TRUE(ZFontEngine::IsReady());
  ZModule* other = ZModuleAcquireReference(ZString("Other"));
  // Each acquired module name adds one start of its own, so releasing the first module below
  // leaves a count of one.
  EXPECT_EQ(ZFontEngine::StartCount(), 2);

  ZModuleDecRef(first);
  EXPECT_TRUE(ZFontEngine::IsReady());
  ZModuleDecRef(other);
  EXPECT_FALSE(ZFontEngine::IsReady());
  EXPECT_EQ(ZFontEngine::StartCount(), 0);
}

}  // namespace

}  // namespace font_engine_test
