/*
 * Supplies the job that makes a video: a wrapper that forwards each call to its own CMakeVideoRun,
 * or whatever an installed factory returns.
 */
#include "app/pages/output/makevideojob.h"

namespace {

class CRealMakeVideoJob : public IMakeVideoJob
{
public:
    explicit CRealMakeVideoJob(CMakeVideoRequest request) : m_run(std::move(request)) {}
    void SetProgress(CMakeVideoRun::ProgressFn progress) override { m_run.SetProgress(std::move(progress)); }
    CMakeVideoResult Run() override { return m_run.Run(); }
    void RequestStop() override { m_run.RequestStop(); }

private:
    CMakeVideoRun m_run;
};

MakeVideoJobFactory& Factory()
{
    static MakeVideoJobFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<IMakeVideoJob> CreateMakeVideoJob(CMakeVideoRequest request)
{
    // The request is moved only once, since this branch returns before the other move.
    if (Factory()) return Factory()(std::move(request));
    return std::make_unique<CRealMakeVideoJob>(std::move(request));
}

void SetMakeVideoJobFactory(MakeVideoJobFactory factory)
{
    Factory() = std::move(factory);
}
