/*
 * Fills a settings record with fixed demonstration values, field by field; the tracker's phone
 * number and the COM port number come from the caller and are stored without a check here.
 */
#include "DemoSettings.h"

TSettingsRecord DemoSettings(const std::string& trackerPhone, int comPortNumber) {
  TSettingsRecord r;
  r.ZoomIndex = 2;  // zoom 18
  r.ProxyPort = 0;
  r.SatServerIndex = 0;
  r.SatVersion = 24;
  r.UseCache = true;
  r.ComPortNumber = comPortNumber;
  r.PollPeriod = 5;
  r.SmsCellCount = 5;
  r.BaudRate = 9600;
  r.TrackerPhone = trackerPhone;
  r.AddressLookupOn = true;
  r.MouseCoordsOn = false;
  r.CoordFormat = 1;
  r.SmsStorageIndex = 1;  // phone memory
  r.SatelliteLayerOn = true;
  r.MapLayerOn = false;
  r.MapServerIndex = 0;
  r.DeveloperSiteOn = false;
  return r;
}
