#include "forward/MqttSender.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <poll.h>

#include <QCryptographicHash>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

#include "common/Cp1251.h"
#include "common/Tr.h"
#include "forward/OwnTracksMessage.h"

namespace {

// What the library's callbacks saw during one mosquitto_loop call.
struct Events {
  bool connackSeen = false;
  int connack = 0;
  bool lost = false;
  std::vector<std::pair<int, int>> acks;  // message id, reason code
};

void OnConnect(mosquitto*, void* user, int reason, int, const mosquitto_property*) {
  auto* events = static_cast<Events*>(user);
  events->connackSeen = true;
  events->connack = reason;
}

void OnPublish(mosquitto*, void* user, int mid, int reason, const mosquitto_property*) {
  static_cast<Events*>(user)->acks.emplace_back(mid, reason);
}

void OnDisconnect(mosquitto*, void* user, int, const mosquitto_property*) { static_cast<Events*>(user)->lost = true; }

std::string LoopFailureText(int code, int savedErrno) {
  switch (code) {
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
      return TrCp("MqttSender",
                  "защищённое соединение (TLS) с брокером не установлено: сертификат не принят или брокер не "
                  "говорит по TLS на этом порту");
    case MOSQ_ERR_EAI:
      return TrCp("MqttSender", "имя брокера не найдено");
    case MOSQ_ERR_ERRNO:
      if (savedErrno == ECONNREFUSED) return TrCp("MqttSender", "брокер недоступен: соединение отвергнуто");
      if (savedErrno == ETIMEDOUT || savedErrno == EHOSTUNREACH || savedErrno == ENETUNREACH) {
        return TrCp("MqttSender", "брокер недоступен: нет маршрута до него");
      }
      if (savedErrno == ECONNRESET || savedErrno == EPIPE) return TrCp("MqttSender", "брокер оборвал соединение");
      return WithArgs(TrCp("MqttSender", "ошибка связи с брокером: %1"), {std::strerror(savedErrno)});
    case MOSQ_ERR_PROTOCOL:
    case MOSQ_ERR_MALFORMED_PACKET:
      return TrCp("MqttSender", "брокер ответил не по протоколу MQTT");
    case MOSQ_ERR_KEEPALIVE:
      return TrCp("MqttSender", "брокер перестал отвечать");
    default:
      return TrCp("MqttSender", "связь с брокером потеряна");
  }
}

std::string ReasonText(int reason) { return mosquitto_reason_string(reason) ? mosquitto_reason_string(reason) : ""; }

std::once_flag libraryStarted;

}  // namespace

std::string MqttClientId(const std::string& installationId, const std::string& targetName) {
  const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(installationId + "/" + targetName),
                                                     QCryptographicHash::Sha256);
  return "plover" + digest.toHex().left(17).toStdString();
}

std::string MqttConnectRefusalText(int reason, int protocol) {
  //: %1 is the broker's reason
  const auto head = [](const std::string& why) {
    return WithArgs(TrCp("MqttSender", "брокер отказал в подключении: %1"), {why});
  };
  if (protocol == 4) {
    switch (reason) {
      case 1:
        return head(TrCp("MqttSender", "не поддерживает MQTT 3.1.1"));
      case 2:
        return head(TrCp("MqttSender", "не принял идентификатор клиента"));
      case 3:
        return head(TrCp("MqttSender", "служба недоступна"));
      case 4:
        return head(TrCp("MqttSender", "неверное имя пользователя или пароль"));
      case 5:
        return head(TrCp("MqttSender", "неверное имя пользователя или пароль, или у них нет прав на подключение"));
      default:
        return head(WithArgs(TrCp("MqttSender", "код %1"), {std::to_string(reason)}));
    }
  }
  switch (reason) {
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
      return head(TrCp("MqttSender", "неверное имя пользователя или пароль"));
    // mosquitto answers a wrong password so too.
    case MQTT_RC_NOT_AUTHORIZED:
      return head(TrCp("MqttSender", "неверное имя пользователя или пароль, или у них нет прав на подключение"));
    case MQTT_RC_UNSUPPORTED_PROTOCOL_VERSION:
      return head(TrCp("MqttSender", "не поддерживает MQTT 5; задайте Protocol=3.1.1"));
    case MQTT_RC_CLIENTID_NOT_VALID:
      return head(TrCp("MqttSender", "не принял идентификатор клиента"));
    case MQTT_RC_SERVER_UNAVAILABLE:
    case MQTT_RC_SERVER_BUSY:
      return head(TrCp("MqttSender", "служба недоступна"));
    case MQTT_RC_BANNED:
      return head(TrCp("MqttSender", "клиент заблокирован"));
    default:
      return head(ReasonText(reason));
  }
}

MqttSender::MqttSender(ForwardTargetConfig target, SenderOptions options, StateSink sink)
    : TargetSender(std::move(target), std::move(options), std::move(sink)) {
  std::call_once(libraryStarted, [] { mosquitto_lib_init(); });
}

MqttSender::~MqttSender() { Stop(); }

namespace {

// Settings are code page 1251 like every text of the program; MQTT takes
// UTF-8, and file names are the system's.
std::string Utf8(const std::string& cp1251) { return FromCp1251(cp1251).toUtf8().toStdString(); }
std::string LocalPath(const std::string& cp1251) { return FromCp1251(cp1251).toLocal8Bit().toStdString(); }

}  // namespace

void MqttSender::Run() {
  const ForwardTargetConfig& target = Config();
  const std::string host = Utf8(target.host);
  const std::string user = Utf8(target.user);
  const std::string password = Utf8(target.password);
  const std::string caFile = LocalPath(target.caFile);
  const std::string clientId =
      target.clientId.empty() ? MqttClientId(Options().installationId, target.name) : target.clientId;
  Events events;
  mosquitto* mosq = nullptr;
  bool connected = false;
  ForwardClock::time_point connectDeadline{};
  ForwardClock::time_point nextConnect = ForwardClock::now();
  std::map<int, OutboxRow> inflight;

  // Everything of a connection goes with it; what was on its way is sent again.
  auto drop = [&](const std::string& why) {
    if (mosq) mosquitto_destroy(mosq);
    mosq = nullptr;
    connected = false;
    inflight.clear();
    Picker().Rewind();
    SetSending(false);
    SetLink(ForwardLink::kDown);
    nextConnect = TargetFailed(why, ForwardClock::now());
    SetRetry(nextConnect);
  };

  auto startConnect = [&]() -> bool {
    if (target.tls && !caFile.empty() && !std::ifstream(caFile).good()) {
      drop(WithArgs(TrCp("MqttSender", "файл сертификатов ЦС не читается: %1"), {target.caFile}));
      return false;
    }
    events = Events{};
    mosq = mosquitto_new(clientId.c_str(), true, &events);
    if (!mosq) {
      drop(TrCp("MqttSender", "не удалось подготовить клиент MQTT"));
      return false;
    }
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, target.protocol == 4 ? MQTT_PROTOCOL_V311 : MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(mosq, OnConnect);
    mosquitto_publish_v5_callback_set(mosq, OnPublish);
    mosquitto_disconnect_v5_callback_set(mosq, OnDisconnect);
    if (!user.empty()) mosquitto_username_pw_set(mosq, user.c_str(), password.empty() ? nullptr : password.c_str());
    if (target.tls) {
      int tls = MOSQ_ERR_SUCCESS;
      if (caFile.empty()) {
        tls = mosquitto_int_option(mosq, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
      } else {
        tls = mosquitto_tls_set(mosq, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
      }
      // The broker's name is checked against its certificate (tls_insecure stays off).
      if (tls == MOSQ_ERR_SUCCESS) tls = mosquitto_tls_opts_set(mosq, 1, nullptr, nullptr);
      if (tls != MOSQ_ERR_SUCCESS) {
        drop(WithArgs(TrCp("MqttSender", "TLS не настраивается: %1"), {mosquitto_strerror(tls)}));
        return false;
      }
    }
    SetLink(ForwardLink::kConnecting);
    FlushState(true);
    errno = 0;
    const int rc = mosquitto_connect_bind_async(mosq, host.c_str(), target.port,
                                                static_cast<int>(Options().keepAlive.count()), nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
      drop(LoopFailureText(rc, errno));
      return false;
    }
    connectDeadline = ForwardClock::now() + Options().requestTimeout;
    return true;
  };

  while (!Stopping()) {
    auto now = ForwardClock::now();
    FlushState();
    if (!mosq) {
      if (nextConnect > now) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextConnect - now);
        Wait(-1, 0, std::min(wait, UntilFlushDue()) + std::chrono::milliseconds(1));
        continue;
      }
      SetRetry(std::nullopt);
      if (!startConnect()) continue;
    }

    // The window is filled up again once half of it is acknowledged, so that
    // a backlog goes out in runs rather than a report at a time.
    if (connected && static_cast<int>(inflight.size()) <= Options().window / 2) {
      std::set<int64_t> busy;
      for (const auto& [mid, row] : inflight) busy.insert(row.seq);
      std::vector<OutboxRow> rows;
      std::string why;
      if (!Picker().Next(Store(), target.name, Options().window - static_cast<int>(inflight.size()), now, busy, rows,
                         why)) {
        SetError(WithArgs(TrCp("TargetSender", "очередь не читается: %1"), {why}));
      }
      for (const OutboxRow& row : rows) {
        const std::string topic = OwnTracksTopic(target.topicUser, row.report.tracker);
        const std::string payload = OwnTracksPayload(row.report, target.tid);
        int mid = 0;
        const int rc = mosquitto_publish_v5(mosq, &mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(),
                                            1, target.retain, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) break;  // the loop below finds the connection gone
        inflight[mid] = row;
        Picker().Advance(row.seq);
      }
      SetSending(!inflight.empty());
    }

    auto wait = std::chrono::milliseconds(1000);
    if (!connected) {
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(connectDeadline - now));
    }
    if (const auto release = Picker().NextRelease()) {
      wait = std::min(wait, std::chrono::duration_cast<std::chrono::milliseconds>(*release - now));
    }
    wait = std::max(std::min(wait, UntilFlushDue()), std::chrono::milliseconds(0));
    const short want = POLLIN | (mosquitto_want_write(mosq) ? POLLOUT : 0);
    Wait(mosquitto_socket(mosq), want, wait + std::chrono::milliseconds(1));
    if (Stopping()) break;

    errno = 0;
    const int rc = mosquitto_loop(mosq, 0, 1);
    const int savedErrno = errno;
    now = ForwardClock::now();

    if (events.connackSeen) {
      events.connackSeen = false;
      if (events.connack != 0) {
        drop(MqttConnectRefusalText(events.connack, target.protocol));
        continue;
      }
      connected = true;
      TargetWorked();
      SetLink(ForwardLink::kConnected);
      if (!Picker().NextRelease()) SetError({});
    }
    // The acknowledgements of one pass leave the file in one transaction.
    std::vector<OutboxRow> accepted;
    for (const auto& [mid, reason] : events.acks) {
      const auto it = inflight.find(mid);
      if (it == inflight.end()) continue;
      const OutboxRow row = it->second;
      inflight.erase(it);
      if (reason < 0x80) {
        accepted.push_back(row);
      } else {
        Picker().SetAside(row.report.tracker, now, Random());
        //: %1 is the MQTT topic, %2 the broker's reason
        SetError(WithArgs(TrCp("MqttSender", "брокер не принял сообщение для %1: %2"),
                          {OwnTracksTopic(target.topicUser, row.report.tracker), ReasonText(reason)}));
        SetRetry(Picker().NextRelease());
      }
    }
    if (!accepted.empty()) {
      std::vector<int64_t> seqs;
      for (const OutboxRow& row : accepted) seqs.push_back(row.seq);
      std::string why;
      if (Store().Remove(seqs, why)) {
        for (const OutboxRow& row : accepted) {
          Picker().Accepted(row.report.tracker);
          Delivered();
        }
        if (!Picker().NextRelease()) SetError({});
      } else {
        // Published but still queued: they go again with the next
        // connection, and their reader drops the copies by their ids.
        SetError(WithArgs(TrCp("TargetSender", "отчёт отправлен, но не вычеркнут из очереди: %1"), {why}));
      }
    }
    events.acks.clear();
    if (!Picker().NextRelease()) SetRetry(std::nullopt);
    SetSending(!inflight.empty());

    if (rc != MOSQ_ERR_SUCCESS || events.lost) {
      drop(LoopFailureText(rc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : rc, savedErrno));
      continue;
    }
    if (!connected && now >= connectDeadline) {
      drop(WithArgs(TrCp("MqttSender", "брокер не ответил на подключение за %1 с"),
                    {std::to_string((Options().requestTimeout.count() + 999) / 1000)}));
    }
  }
  if (mosq) {
    if (connected) mosquitto_disconnect_v5(mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
    mosquitto_destroy(mosq);
  }
  FlushState(true);
}
