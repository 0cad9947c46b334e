#pragma once

#include <exception>
#include <memory>
#include <string>

#include "data/catalogue/game_configuration.h"
#include "data/catalogue/game_configuration_json.h"
#include "framework/abstract_streams.h"
#include "framework/web_request_services.h"
#include "platform/di/injection.h"
#include "platform/engine/paths.h"
#include "platform/rx/creation.h"
#include "platform/rx/observable.h"
#include "platform/rx/operators.h"

namespace data {

// Why the catalogue could not be had, as a GameConfigurationException naming the file: a failed fetch keeps
// the fetch's own words.
inline std::exception_ptr GameConfigurationFetchError(std::exception_ptr error, const std::string& fileName) {
    try {
        std::rethrow_exception(error);
    } catch (const GameConfigurationException&) {
        return error;
    } catch (const std::exception& e) {
        return std::make_exception_ptr(
            GameConfigurationException(fileName, std::string("the file could not be fetched (") + e.what() + ")"));
    } catch (...) {
        return std::make_exception_ptr(
            GameConfigurationException(fileName, "the file could not be fetched (unknown error)"));
    }
}

// The catalogue, read once per run from the read-only assets at container start and replayed to every
// subscriber. A file that cannot be fetched or is no catalogue ends the stream with a GameConfigurationException
// instead of a value; the stream's own start subscription raises it again, so the engine logs it with the file
// and the problem.
template <class TLevelConfigData, class TCategoryConfigData>
class GameConfigurationFromJsonStream final
    : public framework::AbstractReplayLastStream<
          std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>>,
      public IGameConfigurationStream<TLevelConfigData, TCategoryConfigData> {
public:
    using Configuration = std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>>;
    using Contracts = di::Contracts<IGameConfigurationStream<TLevelConfigData, TCategoryConfigData>>;

protected:
    rx::Observable<Configuration> Describe() override {
        const std::string url = engine::Paths::Join(engine::Paths::ReadOnlyAssetsFolder(), kGameConfigurationFileName);
        return wwwService_->Get(url)
            .Catch([url](std::exception_ptr error) {
                return rx::Throw<std::string>(GameConfigurationFetchError(error, url));
            })
            .Select([url](const std::string& text) {
                return ParseGameConfiguration<TLevelConfigData, TCategoryConfigData>(text, url);
            });
    }

private:
    DI_INJECT(wwwService_)
    std::shared_ptr<framework::IObservableWWWService> wwwService_;
};

}  // namespace data
