// The kernel tables of one build (see ZTransientKernelBody.h for what they
// hold). No include guard and no namespace of its own beyond ztransient:
// included at the top level for the SSE2 build and inside zkernel::avx2 and
// zkernel::avx512 for the wide ones, which compile the same bodies.
namespace ztransient {

// Normal and Difference halves: pipeline P and variant V at index P * 7 + V.
extern const std::array<ZTransientKernel, 21> kNormalPlainKernels;
extern const std::array<ZTransientKernel, 21> kNormalSaturatedKernels;
// The saturating half of Difference writes the same samples (its saturator
// would only see silence), so both halves share these.
extern const std::array<ZTransientKernel, 21> kDifferenceKernels;
// Transients: pipeline P, level-independent law L at P * 2 + L. Its
// saturating and shaped instances write the same samples and share them.
extern const std::array<ZTransientKernel, 6> kTransientsKernels;

}  // namespace ztransient
